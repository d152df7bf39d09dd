#pragma once

#include "net/DigestAdditions.h"
#include "sharing/vlFlickrRequest.h"
#include "tests/sharing/SharingSupport.h"

#include <optional>
#include <string>

namespace testing_support {

inline const std::string kFrob = "72157-frob";
inline const std::string kToken = "45-76598454353455";

/// How the fake Flickr answers.
struct FlickrBehaviour {
    std::string permissions = "delete";
    /// Older replies put the permission inside the token element.
    bool permissionsInsideToken = false;
    std::optional<Reply> frobReply;
    /// Whether the user approved the application on the authorization page.
    bool approved = true;
    Reply uploadReply{
        200, R"(<?xml version="1.0" encoding="utf-8" ?><rsp stat="ok"><photoid>1234</photoid></rsp>)"};
};

inline std::string flickrFailure(int code, const std::string& message) {
    return "<rsp stat=\"fail\"><err code=\"" + std::to_string(code) + "\" msg=\"" + message + "\" /></rsp>";
}

inline bool signedCorrectly(const ReceivedRequest& request) {
    auto parameters = request.signedParameters("api_sig");
    std::string text = vlFlickrRequest::secret;
    for (const auto& name : signingOrder(parameters))
        text += name + parameters[name];
    return request.parameter("api_sig") == MD5Hash(text) &&
           request.parameter("api_key") == std::string(vlFlickrRequest::APIKey);
}

inline std::string tokenReply(const FlickrBehaviour& behaviour) {
    std::string perms = "<perms>" + behaviour.permissions + "</perms>";
    std::string token = behaviour.permissionsInsideToken ? "<token>" + kToken + perms + "</token>"
                                                         : "<token>" + kToken + "</token>" + perms;
    return "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<rsp stat=\"ok\">\n<auth>\n  " + token +
           "\n  <user nsid=\"12037949754@N01\" username=\"Bees\" fullname=\"Cal Henderson\" "
           "/>\n</auth>\n</rsp>";
}

/// Flickr as far as the client uses it: every call must be signed, tokens and frobs must match.
inline FakeService::Handler flickrService(FlickrBehaviour behaviour) {
    return [behaviour](const ReceivedRequest& request) -> Reply {
        if (!signedCorrectly(request))
            return {200, flickrFailure(96, "Invalid signature")};
        if (request.path == "/services/upload/")
            return request.parameter("auth_token") == kToken
                       ? behaviour.uploadReply
                       : Reply{200, flickrFailure(98, "Invalid auth token")};
        if (request.path != "/services/rest/")
            return {404, "<html><body>Not found</body></html>", "text/html"};
        auto method = request.parameter("method").value_or("");
        if (method == "flickr.auth.getFrob")
            return behaviour.frobReply.value_or(
                Reply{200, "<rsp stat=\"ok\"><frob>" + kFrob + "</frob></rsp>"});
        if (method == "flickr.auth.getToken")
            return behaviour.approved && request.parameter("frob") == kFrob
                       ? Reply{200, tokenReply(behaviour)}
                       : Reply{200, flickrFailure(108, "Invalid frob")};
        if (method == "flickr.auth.checkToken")
            return request.parameter("auth_token") == kToken
                       ? Reply{200, tokenReply(behaviour)}
                       : Reply{200, flickrFailure(98, "Invalid auth token")};
        return {200, flickrFailure(112, "Method not found")};
    };
}

} // namespace testing_support
