/*
 * Posts a rendered photo to Facebook's REST address as Photos.upload in the stored session. Its
 * fields are signed through a vlFacebookCall that is never queued, and the reply is read with
 * vlFacebookCall's error helpers.
 */
#include "sharing/vltFacebookUpload.h"

#include "core/VelarinRozov.h"
#include "core/_vltPrefs.h"
#include "net/cURLPost.h"
#include "sharing/vlFacebookCall.h"

int vltFacebookUpload::errorCode() const {
    return vlFacebookCall::errorCode(xml());
}

std::optional<std::string> vltFacebookUpload::failure() const {
    // An upload whose transfer has not been made yet contributes response code 0.
    return vlFacebookCall::replyFailure(xml(), replyError(), transfer() ? transfer()->responseCode() : 0);
}

kit::Result<std::shared_ptr<cURLTransfer>> vltFacebookUpload::makeTransfer() {
    auto session = _vltPrefs::prefs().facebookSession();
    // Without a stored session no post is built and the upload fails with this error.
    if (!session)
        return kit::makeError("facebook", "not signed in to Facebook");
    // The parameters are signed as a call would be, with the session secret; the call is never sent, and
    // the secret only signs: it never leaves the device.
    auto scratch = std::make_shared<vlFacebookCall>();
    scratch->setValue(std::to_string(vlFacebookCall::callID()), "call_id");
    scratch->setMethod("Photos.upload");
    scratch->setValue("1.0", "v");
    scratch->setValue(vlFacebookCall::APIKey, "api_key");
    if (_vltPrefs::prefs().advertise())
        scratch->setValue(VelarinRozov::advertisingCaptionWithoutHTML(), "caption");
    scratch->setSession(session);

    auto post = KIT_TRY(cURLPost::create());
    post->setURL(vlFacebookCall::restURL());
    // "sig" is posted before the parameters it signs, and the photo is added last.
    post->setValue(scratch->signature(), "sig");
    for (const auto& [name, value] : scratch->parameters())
        post->setValue(value, name);
    post->setUploadType("image/jpg");
    post->setValue(*JPEG(), "___");
    post->setup();
    return std::shared_ptr<cURLTransfer>(post);
}
