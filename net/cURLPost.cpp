#include "net/cURLPost.h"

kit::Result<std::shared_ptr<cURLPost>> cURLPost::create() {
    return make<cURLPost>();
}

cURLPost::cURLPost(Passkey passkey, CURL* curl) : cURLTransfer(passkey, curl), m_form(curl_mime_init(curl)) {
    if (!m_form)
        failSetup(kit::makeError("http", "libcurl could not make a form"));
}

cURLPost::~cURLPost() = default;

void cURLPost::setValue(const std::string& value, const std::string& key) {
    if (curl_mimepart* part = addPart(key))
        check(curl_mime_data(part, value.data(), value.size()), key);
}

void cURLPost::setValue(const kit::Bytes& bytes, const std::string& key) {
    curl_mimepart* part = addPart(key);
    if (!part)
        return;
    // libcurl copies the bytes, so the caller's buffer need not outlive the post.
    check(curl_mime_data(part, reinterpret_cast<const char*>(bytes.data()), bytes.size()), key);
    if (!m_uploadType.empty())
        check(curl_mime_type(part, m_uploadType.c_str()), key);
    check(curl_mime_filename(part, "photo.jpg"), key);
}

void cURLPost::setup() {
    if (curl_easy_setopt(curl(), CURLOPT_MIMEPOST, m_form.get()) != CURLE_OK || !reportProgress())
        failSetup(kit::makeError("http", "cannot hand the form to libcurl"));
}

curl_mimepart* cURLPost::addPart(const std::string& key) {
    curl_mimepart* part = m_form ? curl_mime_addpart(m_form.get()) : nullptr;
    if (!part) {
        failSetup(kit::makeError("http", "cannot add the form field " + key));
        return nullptr;
    }
    check(curl_mime_name(part, key.c_str()), key);
    return part;
}

void cURLPost::check(CURLcode result, const std::string& key) {
    if (result != CURLE_OK)
        failSetup(
            kit::makeError("http", "cannot add the form field " + key + ": " + curl_easy_strerror(result)));
}
