#pragma once

#include "net/DigestAdditions.h"
#include "sharing/vlFacebookCall.h"
#include "tests/sharing/SharingSupport.h"

#include <cctype>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace testing_support {

inline const std::string kAuthToken = "3e4a22bb2f5ed75114b0fc9995ea85f1";
inline const std::string kSession = "5f34e11bfb97c762e439e6a5-8055";
inline const std::string kSessionSecret = "59bb2a6b0fc0ab3d8c3c8bd2bff3fb5b";
inline const std::string kUID = "8055";
inline const long long kExpires = 2'000'000'000; // seconds since 1970

/// How the fake Facebook answers.
struct FacebookBehaviour {
    /// Real replies spell the group in lower case ("auth_getSession_response"); older ones capitalise it.
    bool capitalised = false;
    bool approved = true;
    std::string permission = "1";
    std::optional<Reply> uploadReply;
    /// Seconds since 1970; 0 for a session that never expires.
    long long expires = kExpires;
    bool refusesTokens = false;
};

inline std::string facebookErrorReply(int code, const std::string& message) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<error_response "
           "xmlns=\"http://api.facebook.com/1.0/\">"
           "<error_code>" +
           std::to_string(code) + "</error_code><error_msg>" + message + "</error_msg></error_response>";
}

inline std::string facebookResponse(const FacebookBehaviour& behaviour, std::string method,
                                    const std::string& content) {
    // "Auth.getSession" answers as "auth_getSession_response".
    method[method.find('.')] = '_';
    method[0] = char(behaviour.capitalised ? std::toupper(method[0]) : std::tolower(method[0]));
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + method +
           "_response xmlns=\"http://api.facebook.com/1.0/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">" +
           content + "</" + method + "_response>";
}

/// The signature the service expects: calls in a session are signed with its secret.
inline std::string facebookSignature(const ReceivedRequest& request) {
    auto parameters = request.signedParameters("sig");
    std::string text;
    for (const auto& name : signingOrder(parameters))
        text += name + "=" + parameters[name];
    bool inSession = parameters.count("session_key") > 0;
    return MD5Hash(text + (inSession ? kSessionSecret : vlFacebookCall::applicationSecret));
}

/// Facebook's REST server as far as the client uses it.
inline FakeService::Handler facebookService(FacebookBehaviour behaviour) {
    return [behaviour](const ReceivedRequest& request) -> Reply {
        if (request.path == "/slow") {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return {200, "<slow/>"};
        }
        if (request.path != "/restserver.php")
            return {404, "<html><body>Not found</body></html>", "text/html"};
        if (request.parameter("sig") != facebookSignature(request) ||
            request.parameter("api_key") != std::string(vlFacebookCall::APIKey) ||
            request.parameter("v") != "1.0" || !request.parameter("call_id"))
            return {200, facebookErrorReply(104, "Incorrect signature")};
        auto method = request.parameter("method").value_or("");
        auto session = request.parameter("session_key");
        if (session && session != kSession)
            return {200, facebookErrorReply(102, "Session key invalid or no longer valid")};
        if (method == "Auth.createToken")
            return behaviour.refusesTokens ? Reply{200, facebookErrorReply(1, "An unknown error occurred")}
                                           : Reply{200, facebookResponse(behaviour, method, kAuthToken)};
        if (method == "Auth.getSession")
            return behaviour.approved && request.parameter("auth_token") == kAuthToken &&
                           request.parameter("generate_session_secret") == "1"
                       ? Reply{200,
                               facebookResponse(behaviour, method,
                                                "<session_key>" + kSession + "</session_key><uid>" + kUID +
                                                    "</uid><expires>" + std::to_string(behaviour.expires) +
                                                    "</expires><secret>" + kSessionSecret + "</secret>")}
                       : Reply{200, facebookErrorReply(100, "Invalid parameter")};
        if (!session)
            return {200, facebookErrorReply(102, "Session key invalid or no longer valid")};
        if (method == "Users.hasAppPermission")
            return {200, facebookResponse(behaviour, method, behaviour.permission)};
        if (method == "Users.getInfo")
            return {200,
                    facebookResponse(behaviour, method,
                                     "<user><uid>" + kUID + "</uid><first_name>Mark</first_name></user>")};
        if (method == "Auth.expireSession")
            return {200, facebookResponse(behaviour, method, "1")};
        if (method == "Photos.upload")
            return behaviour.uploadReply.value_or(
                Reply{200, facebookResponse(behaviour, method,
                                            "<pid>940915697041656</pid><aid>940915667462717</aid>")});
        return {200, facebookErrorReply(3, "Unknown method")};
    };
}

} // namespace testing_support
