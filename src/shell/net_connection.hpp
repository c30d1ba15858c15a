// The real connection: a NetClient while one is open.
#pragma once

#include <optional>

#include "net/client.hpp"
#include "net/enet/runtime.hpp"
#include "shell/connection.hpp"

namespace corvalith {

class NetConnection final : public Connection {
  public:
    explicit NetConnection(net::EnetRuntime runtime) : runtime_(std::move(runtime)) {}

    Result<> connect(const ServerAddress& server) override;
    void close() override { client_.reset(); }
    bool is_open() const override { return client_.has_value(); }
    Result<> send(const net::Packet& packet) override;
    void poll() override;
    std::optional<std::vector<std::uint8_t>> take_received() override;
    net::NetPhase phase() const override;
    void set_phase(net::NetPhase phase) override;

  private:
    net::EnetRuntime runtime_;
    std::optional<net::NetClient> client_;
    bool taken_ = false;  // whether the last poll's payload was handed out already
};

}  // namespace corvalith
