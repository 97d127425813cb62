#pragma once
// Sends one approved preview to its provider and turns the answer into a response or a typed error.
// The last checks happen here: the policy again on the exact endpoint, the key read only for this
// request, and every text from outside masked before it can reach the user interface.

#include "AIAssistant/AIRecords.h"
#include "AIAssistant/HTTPTransport.h"
#include "AIAssistant/NetworkPolicy.h"
#include "AIAssistant/SecretStore.h"

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace ravlen {

class AIClient {
public:
    // The most of one answer that is kept, far beyond any real one: the transfer stops there and the
    // response says it was cut, so a provider sending without end costs neither memory nor time.
    static constexpr std::size_t maximumAnswerBytes = std::size_t{1} << 20;

    AIClient(std::shared_ptr<HTTPTransport> transport, std::shared_ptr<SecretStore> secrets,
             NetworkPolicy policy);

    // Blocks until the exchange is over; call it off the GUI thread.
    Result<AIResponse, AIClientError> send(const ApprovedPreview& approved, std::stop_token stop = {}) const;
    // Hands each text fragment to `onText` (which returns false to stop) until the answer is complete.
    Status<AIClientError> stream(const ApprovedPreview& approved,
                                 const std::function<bool(const std::string&)>& onText,
                                 std::stop_token stop = {}) const;

    // Masks known-secret and pattern secrets, then keeps at most 600 characters (plus "...").
    static std::string sanitize(std::string_view text, const std::optional<SecretValue>& key);
    static AIAPIError apiError(int status, const HTTPHeaders& headers, std::string_view body,
                               const std::optional<SecretValue>& key);

private:
    struct Prepared {
        HTTPRequest request;
        std::optional<SecretValue> key;
    };
    Result<Prepared, AIClientError> prepare(const ApprovedPreview& approved, bool stream) const;

    std::shared_ptr<HTTPTransport> transport_;
    std::shared_ptr<SecretStore> secrets_;
    NetworkPolicy policy_;
};

} // namespace ravlen
