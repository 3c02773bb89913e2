// class_game_lobby: the client of the login server.
//
// One process-wide object (get_share_game_lobby()). The login screen runs six
// actions through it, one at a time: kind 101 fetches the configuration (the
// three configuration zips, the version check and the login-method word),
// kinds 102 to 106 log the player in (account, visitor, WeChat, phone code,
// channel SDK). Each action opens a connection of its own, sends the request
// of its kind on main command 9000, answers the server's replies with the
// follow-up requests, stores what the replies carry in class_global_data and
// in the writable folder, reports progress, and ends by closing the
// connection and handing one result code and text to its caller.
//
// Result codes: 0 success; 2 app version below the server's minimum; 10 busy,
// unknown kind or a configuration zip that could not be written; 101 no host
// could be connected; 102 the connection closed before the end; otherwise
// the login server's refusal code (never 0, see kRefusedWithoutCode).
//
// Implementation files: class_game_lobby.cpp (actions, connection, requests),
// class_game_lobby_replies.cpp (the server's replies).
//
// Thread safety: main thread only. The periodic driver calls update() once per
// tick; every callback comes from inside update() or from inside action().
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "net/class_game_socket.h"
#include "net/class_game_socket_callback.h"
#include "net/class_logon_callback.h"

namespace engine {
class AtomicFileWriter;
}

class class_game_lobby : public class_game_socket_callback {
public:
    // Action kinds.
    static constexpr int kKindConfig = 101;
    static constexpr int kKindAccount = 102;
    static constexpr int kKindVisitor = 103;
    static constexpr int kKindWechat = 104;
    static constexpr int kKindPhone = 105;
    static constexpr int kKindChannel = 106;

    // Result codes of the client itself.
    static constexpr int kCodeSuccess = 0;
    static constexpr int kCodeOldVersion = 2;
    static constexpr int kCodeBusy = 10;
    static constexpr int kCodeConnectFailed = 101;
    static constexpr int kCodeDisconnected = 102;
    // A refusal (sub 9302) whose code is 0 ends the action with this code, so
    // that a refused login is never taken for a success.
    static constexpr int kRefusedWithoutCode = 9302;

    // Main command of every login-server packet.
    static constexpr int kMainLobby = 9000;
    // Tag of the prop list that belongs to this login.
    static constexpr int32_t kPropListTag = 123;
    static constexpr int kZipCount = 3;

    class_game_lobby();
    ~class_game_lobby();
    class_game_lobby(const class_game_lobby&) = delete;
    class_game_lobby& operator=(const class_game_lobby&) = delete;

    // Starts an action; always 1. While another action runs the new caller
    // is told kCodeBusy at once and the running action goes on.
    int action(int kind, std::string first, std::string second, std::string third, class_logon_callback* callback);
    // on_logon_progress(kind, percent, text) to the stored caller; 1.
    int action_progress(int percent, std::string text);
    // Ends the running action: closes the connection, then on_logon_result
    // to the stored caller (which stays stored); 1.
    int page_finish(int code, std::string text);
    // Drops the running action without a result; closes the transfer files.
    void stop();
    // One tick of the connection; called by the periodic driver.
    void update();

    // Kind of the running action, 0 when idle.
    int get_kind() const { return kind_; }
    // Tag of the prop list being received; -1 when none is open.
    int32_t get_prop_list_tag() const { return prop_list_tag_; }

    // The configuration-zip parsers (lobby_config_parsers.h), in the order
    // the client runs them.
    void init_common_data();
    void init_package_data();
    void init_gamelist_data();

    // The login hosts used when no login-server address is stored: a list of
    // host names joined by "|", and their port. Both come from the build
    // (HALL_LOGIN_HOSTS, HALL_LOGIN_PORT: 127.0.0.1 and 9002 unless set);
    // set_login_hosts replaces them for this process (an empty list or port
    // 0 goes back to the build's value). The auxiliary client shares them.
    static std::string get_login_hosts();
    static int get_login_port();
    static void set_login_hosts(const std::string& hosts, int port);

    // Uploads one log file of an earlier login to an address and deletes the
    // local file once the upload succeeded. Installed by the download
    // service; without one the log files stay where they are.
    using log_upload_handler = std::function<void(const std::string& local_file, const std::string& address)>;
    static void set_log_upload_handler(log_upload_handler handler);

    // class_game_socket_callback
    void on_socket_connect(int code) override;
    void on_socket_receive(int main, int sub, unsigned char* data, int size) override;
    void on_socket_close(int code) override;

private:
    void send_request(int sub, const unsigned char* body, int size);
    void send_login_request();
    void send_config_request();
    void send_base_request(int sub);
    void send_number_request(int sub, int32_t value);
    void send_device_name();
    int rights_indicator() const;
    void close_transfer(int index);
    void close_transfers();

    // Replies (class_game_lobby_replies.cpp).
    void on_zip_begin(const unsigned char* data, int size);
    void on_zip_data(const unsigned char* data, int size);
    void on_zip_end(const unsigned char* data, int size);
    void on_zips_done();
    void on_versions(const unsigned char* data, int size);
    void on_auth_word(const unsigned char* data, int size);
    void on_module_word(const unsigned char* data, int size);
    void on_payment_word(const unsigned char* data, int size);
    void on_module2_word(const unsigned char* data, int size);
    void on_logon_record(const unsigned char* data, int size);
    void on_logon_failure(const unsigned char* data, int size);
    void on_game_items(const unsigned char* data, int size);
    void on_route_list(const unsigned char* data, int size);
    void on_prop_request();
    void on_prop_begin(const unsigned char* data, int size);
    void on_prop_rows(const unsigned char* data, int size);
    void on_prop_end(const unsigned char* data, int size);
    void start_file_log();
    void upload_old_logs();

    class_game_socket socket_;
    class_logon_callback* callback_ = nullptr;
    int kind_ = 0;
    std::string first_;
    std::string second_;
    std::string third_;
    std::string hosts_;  // the login-server hosts of the running action
    // A zip being received goes to a temporary file beside "{ID}.zip" and
    // replaces it only when it is whole (at 9103); a failure leaves the old
    // zip in place.
    std::unique_ptr<engine::AtomicFileWriter> transfer_files_[kZipCount];
    int32_t prop_list_tag_ = -1;
};

// The one login client, created on the first call (which also plugs its
// update into the periodic driver), never destroyed.
class_game_lobby* get_share_game_lobby();
