/*
 * Builds the multipart post that uploads a rendered photo to Flickr and reads Flickr's error code
 * from the reply. The fields are signed through a vlFlickrRequest that is never queued, and the
 * post then carries that signature as "api_sig".
 */
#include "sharing/vlFlickrUpload.h"

#include "core/VelarinRozov.h"
#include "core/_vltPrefs.h"
#include "net/cURLPost.h"
#include "sharing/vlFlickrAuthentication.h"
#include "sharing/vlFlickrRequest.h"

int vlFlickrUpload::errorCode() const {
    // With no parsed reply, or none yet, the code is 0, which matches neither 98 nor 99.
    return xml() ? xml()->intValueForXPath("/rsp/err/@code") : 0;
}

bool vlFlickrUpload::authorizationError() const {
    return errorCode() == 98 || errorCode() == 99;
}

kit::Result<std::shared_ptr<cURLTransfer>> vlFlickrUpload::makeTransfer() {
    auto user = vlFlickrAuthentication::currentUser();
    auto token = user ? user->token() : std::nullopt;
    // A missing current user and a user without a token both end here, before any post is built.
    if (!token)
        return kit::makeError("flickr", "not signed in to Flickr");
    // The parameters are signed as a request would be; the request itself is never sent.
    auto scratch = std::make_shared<vlFlickrRequest>();
    scratch->setValue("", "title");
    scratch->setValue(vlFlickrRequest::APIKey, "api_key");
    scratch->setValue(token, "auth_token");
    std::optional<std::string> description;
    if (_vltPrefs::prefs().advertise())
        description = VelarinRozov::advertisingCaption();
    // A nullopt description removes the parameter, so the signature covers exactly the fields
    // posted below.
    scratch->setValue(description, "description");

    auto post = KIT_TRY(cURLPost::create());
    post->setURL(vlFlickrRequest::uploadURL());
    post->setValue(std::string(), "title");
    post->setValue(std::string(vlFlickrRequest::APIKey), "api_key");
    post->setValue(scratch->signature(), "api_sig");
    post->setValue(*token, "auth_token");
    if (description)
        post->setValue(*description, "description");
    post->setUploadType("image/jpg");
    post->setValue(*JPEG(), "photo");
    post->setup();
    return std::shared_ptr<cURLTransfer>(post);
}
