// Placeholder translation unit for targets that may otherwise have no sources.
