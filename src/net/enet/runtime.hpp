// Keeps the ENet library initialised. The handle is shared by reference count: the Context holds
// one copy and every connection another; ENet is de-initialised when the last copy goes.
//
// The process-wide status only moves forward (not initialised -> initialised -> de-initialised), by
// atomic compare-and-exchange, so ENet is initialised at most once per process.
#pragma once

#include <memory>

#include "core/result.hpp"

namespace corvalith::net {

class EnetRuntime {
  public:
    enum class Status { NotInitialised, Initialised, Deinitialised };

    // Fails with "ENet has already been initialized before", "ENet has already been deinitialized
    // before" or "enet_initialize failed (with '{code}')".
    static Result<EnetRuntime> create();

    static Status status();

    // Copies share the one initialisation.
    EnetRuntime(const EnetRuntime&) = default;
    EnetRuntime& operator=(const EnetRuntime&) = default;
    EnetRuntime(EnetRuntime&&) noexcept = default;
    EnetRuntime& operator=(EnetRuntime&&) noexcept = default;

    long use_count() const { return guard_.use_count(); }

  private:
    struct Guard;
    explicit EnetRuntime(std::shared_ptr<Guard> guard) : guard_(std::move(guard)) {}
    std::shared_ptr<Guard> guard_;
};

}  // namespace corvalith::net
