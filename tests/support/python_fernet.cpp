/*
 * Runs Fernet through python3-cryptography in a shell child process. Plaintext goes in as hex on
 * the command line and comes back as hex on stdout, so no raw bytes cross the shell. run captures
 * stdout and the exit status; a nonzero status means Python failed or refused the token.
 */
#include "support/python_fernet.hpp"

#include <sys/wait.h>

#include <cstdio>
#include <stdexcept>

#include "support/fernet_key.hpp"

namespace corvalith::testing {

namespace {

struct Outcome {
    int status;
    std::string output;
};

// Keys, tokens and hex text use only characters that need no shell quoting.
Outcome run(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    // Unlike run_shell, a failed popen here throws rather than returning a status.
    if (pipe == nullptr) throw std::runtime_error("popen failed");
    std::string output;
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Lower-case digits with no spaces, the form Python's bytes.hex writes; this differs from to_hex
// in hex.hpp.
std::string to_hex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

std::vector<std::uint8_t> from_hex(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    // Reads two digits at a time: "0aff" gives 0A FF.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// The script text follows in single quotes; the arguments after it reach Python as sys.argv[1]
// onward.
const std::string kPython = "/usr/bin/python3 -c ";

}  // namespace

bool python_fernet_available() {
    // The exit status is 0 only if the import works; the error text is discarded.
    return run(kPython + "'import cryptography.fernet' 2>/dev/null").status == 0;
}

std::string python_fernet_key() {
    // A new key from fresh_fernet_key on each call.
    return fresh_fernet_key();
}

std::optional<std::string> python_fernet_cannot_open() {
    // Here Python can open tokens, so no reason is given.
    return std::nullopt;
}

std::string python_fernet_seal(const std::string& key_text,
                               std::span<const std::uint8_t> plaintext) {
    const Outcome outcome = run(kPython +
                                "'import sys; from cryptography.fernet import Fernet; "
                                "sys.stdout.write(Fernet(sys.argv[1].encode()).encrypt(bytes."
                                "fromhex(sys.argv[2])).decode())' " +
                                key_text + " '" + to_hex(plaintext) + "'");
    // A failed encrypt means the test setup is broken, so it throws instead of returning nullopt.
    if (outcome.status != 0) throw std::runtime_error("python Fernet encrypt failed");
    return outcome.output;
}

std::optional<std::vector<std::uint8_t>> python_fernet_open(const std::string& key_text,
                                                            const std::string& token) {
    const Outcome outcome =
        run(kPython +
            "'import sys; from cryptography.fernet import Fernet; "
            "sys.stdout.write(Fernet(sys.argv[1].encode()).decrypt(sys.argv[2].encode()).hex())' " +
            key_text + " '" + token + "' 2>/dev/null");
    // A refused token makes Python exit nonzero, which becomes nullopt; its error text is
    // discarded.
    if (outcome.status != 0) return std::nullopt;
    return from_hex(outcome.output);
}

}  // namespace corvalith::testing
