// The bundled servers of the hall's long-lived and side connections, started
// by the runner next to the login server: the push server (9004), the
// auxiliary server of the friend rooms (9003) and the action server (9005),
// each on its built-in port with the sample data. A server that cannot start
// is reported and left out.
#pragma once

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

    void start(const std::string& data_folder);
    void stop();
    // The first server left out and why; empty while every one started.
    const std::string& failure() const { return failure_; }
    // The auxiliary server while it runs; null when it was left out.
    devserver::AuxServer* aux() const { return aux_.get(); }

private:
    std::string failure_;
    void left_out(const char* server, const std::string& error);
    std::unique_ptr<devserver::ActionServer> action_;
    std::unique_ptr<devserver::PushServer> push_;
    std::unique_ptr<devserver::AuxServer> aux_;
};
