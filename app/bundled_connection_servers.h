// The bundled servers of the hall's long-lived and side connections, started
// by the runner next to the login server: the push server (9004), the
// auxiliary server of the friend rooms (9003, the login port + 1, where the
// hall looks for it) and the action server (9005), each with the sample
// data, on its built-in port or on a free one. A server that cannot start
// is reported and left out.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace devserver {
class ActionServer;
class PushServer;
class AuxServer;
}  // namespace devserver

class BundledConnectionServers {
public:
    BundledConnectionServers();
    ~BundledConnectionServers();

    // Rewrites a sample text (the addresses it names).
    using TextRewrite = std::function<std::string(const std::string&)>;

    // The push and action servers; free_ports: on free ports, with the push
    // server's sample texts (broadcasts, pushes) passed through rewrite.
    void start(const std::string& data_folder, bool free_ports, const TextRewrite& rewrite);
    // Each server's port and the action server's accepts on the console
    // (set before start); the servers left out are said in any case.
    void set_verbose(bool verbose) { verbose_ = verbose; }
    // The auxiliary server on that port; false with the reason (nothing is
    // reported: the caller may try another port).
    bool start_aux(const std::string& data_folder, uint16_t port, std::string& error);
    void stop();
    // The first server left out and why; empty while every one started.
    const std::string& failure() const { return failure_; }
    // The auxiliary server while it runs; null when it was left out.
    devserver::AuxServer* aux() const { return aux_.get(); }
    // The ports the push and action servers listen on; 0 when left out.
    uint16_t push_port() const;
    uint16_t action_port() const;

private:
    std::string failure_;
    bool verbose_ = false;
    void left_out(const char* server, const std::string& error);
    std::unique_ptr<devserver::ActionServer> action_;
    std::unique_ptr<devserver::PushServer> push_;
    std::unique_ptr<devserver::AuxServer> aux_;
};
