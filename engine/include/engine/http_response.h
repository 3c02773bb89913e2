// The reply to one HttpRequest, as the client hands it to the reply handler.
//
// Succeeded means the transfer completed and the server answered with a 2xx
// status. A failed reply still carries what is known: the status code of an
// HTTP error (404, 500, ...) with its body and headers, or code 0 with an
// error text when no answer came (refused connection, time-out, TLS failure).
//
// Thread safety: created and read on the main thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/http_request.h"
#include "engine/ref.h"

namespace engine {
namespace network {

class HttpResponse : public Ref {
public:
    // Retains the request for the life of the response.
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return request_; }

    bool isSucceed() const { return succeeded_; }
    // The HTTP status code, 0 when no response arrived.
    long getResponseCode() const { return responseCode_; }
    // The body, decoded when it came compressed.
    std::vector<char>* getResponseData() { return &data_; }
    // The header bytes of the response as received (status line and header
    // lines, each ending in CRLF).
    std::vector<char>* getResponseHeader() { return &header_; }
    // Why the reply failed; empty on success.
    const char* getErrorBuffer() const { return error_.c_str(); }

    void setSucceed(bool succeeded) { succeeded_ = succeeded; }
    void setResponseCode(long code) { responseCode_ = code; }
    void setResponseData(std::vector<char> data) { data_ = std::move(data); }
    void setResponseHeader(std::vector<char> header) { header_ = std::move(header); }
    void setErrorBuffer(const std::string& error) { error_ = error; }

private:
    HttpRequest* request_ = nullptr;
    bool succeeded_ = false;
    long responseCode_ = 0;
    std::vector<char> data_;
    std::vector<char> header_;
    std::string error_;
};

}  // namespace network
}  // namespace engine
