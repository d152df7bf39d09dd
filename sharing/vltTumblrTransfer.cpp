/*
 * Builds the form post for one Tumblr write request from its named fields, and attaches the
 * encoded photo when there is one.
 */
#include "sharing/vltTumblrTransfer.h"

#include "core/_vltPrefs.h"
#include "net/cURLPost.h"
#include "sharing/vltServiceRequests.h"

namespace {

const char* const kFieldOrder[] = {"type", "action", "email", "password", "caption"};

} // namespace

std::string vltTumblrTransfer::writeURL() {
    return _vltPrefs::prefs().tumblrHost() + "/api/write";
}

void vltTumblrTransfer::setValue(const std::optional<std::string>& value, const std::string& key) {
    vltSetParameter(m_properties, value, key);
}

std::optional<std::string> vltTumblrTransfer::valueForKey(const std::string& key) const {
    return vltParameter(m_properties, key);
}

unsigned vltTumblrTransfer::responseCode() const {
    // Zero until a transfer exists.
    return transfer() ? transfer()->responseCode() : 0;
}

bool vltTumblrTransfer::ready() const {
    // A photo post waits for the upload's own readiness; a check uses the plain request's
    // readiness.
    return isUpload() ? vltItemUpload::ready() : vlDownload::ready();
}

kit::Result<std::shared_ptr<cURLTransfer>> vltTumblrTransfer::makeTransfer() {
    auto post = KIT_TRY(cURLPost::create());
    post->setURL(URL());
    // Fields are posted in the fixed order of kFieldOrder, and unset fields are left out; a field
    // stored under any other name is never posted.
    for (const char* name : kFieldOrder)
        if (auto value = valueForKey(name))
            post->setValue(*value, name);
    post->setUploadType("image/jpg");
    if (JPEG())
        post->setValue(*JPEG(), "data");
    post->setup();
    return std::shared_ptr<cURLTransfer>(post);
}
