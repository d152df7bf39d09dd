#include "sharing/vltTumblrTransfer.h"

#include "core/_vltPrefs.h"
#include "net/cURLPost.h"

namespace {

const char* const kFieldOrder[] = {"type", "action", "email", "password", "caption"};

} // namespace

std::string vltTumblrTransfer::writeURL() {
    return _vltPrefs::prefs().tumblrHost() + "/api/write";
}

void vltTumblrTransfer::setValue(const std::optional<std::string>& value, const std::string& key) {
    if (value)
        m_properties[key] = *value;
    else
        m_properties.erase(key);
}

std::optional<std::string> vltTumblrTransfer::valueForKey(const std::string& key) const {
    auto found = m_properties.find(key);
    return found == m_properties.end() ? std::nullopt : std::optional(found->second);
}

unsigned vltTumblrTransfer::responseCode() const {
    return transfer() ? transfer()->responseCode() : 0;
}

bool vltTumblrTransfer::ready() const {
    return isUpload() ? vltItemUpload::ready() : vlDownload::ready();
}

kit::Result<std::shared_ptr<cURLTransfer>> vltTumblrTransfer::makeTransfer() {
    auto post = KIT_TRY(cURLPost::create());
    post->setURL(URL());
    for (const char* name : kFieldOrder)
        if (auto value = valueForKey(name))
            post->setValue(*value, name);
    post->setUploadType("image/jpg");
    if (JPEG())
        post->setValue(*JPEG(), "data");
    post->setup();
    return std::shared_ptr<cURLTransfer>(post);
}
