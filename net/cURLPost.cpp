#include "net/cURLPost.h"

#include <algorithm>
#include <cstdio>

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
    setValue(std::make_shared<const kit::Bytes>(bytes), key);
}

void cURLPost::setValue(std::shared_ptr<const kit::Bytes> bytes, const std::string& key) {
    curl_mimepart* part = addPart(key);
    if (!part)
        return;
    // libcurl reads the photo through callbacks instead of copying it: a copy costs as much as the
    // post itself on a fast network.
    auto& source = m_files.emplace_back(std::make_unique<FileSource>(FileSource{std::move(bytes)}));
    auto read = [](char* buffer, std::size_t size, std::size_t count, void* argument) -> std::size_t {
        auto* file = static_cast<FileSource*>(argument);
        std::size_t length = std::min(size * count, file->bytes->size() - file->offset);
        std::copy_n(file->bytes->data() + file->offset, length, buffer);
        file->offset += length;
        return length;
    };
    auto seek = [](void* argument, curl_off_t offset, int origin) -> int {
        auto* file = static_cast<FileSource*>(argument);
        if (origin != SEEK_SET || offset < 0 || std::size_t(offset) > file->bytes->size())
            return CURL_SEEKFUNC_CANTSEEK;
        file->offset = std::size_t(offset);
        return CURL_SEEKFUNC_OK;
    };
    check(curl_mime_data_cb(part, curl_off_t(source->bytes->size()), read, seek, nullptr, source.get()), key);
    if (!m_uploadType.empty())
        check(curl_mime_type(part, m_uploadType.c_str()), key);
    check(curl_mime_filename(part, "photo.jpg"), key);
}

void cURLPost::setup() {
    // Without "Expect: 100-continue" the body follows the headers at once instead of a round trip later.
    m_headers.reset(curl_slist_append(nullptr, "Expect:"));
    if (!m_headers || curl_easy_setopt(curl(), CURLOPT_HTTPHEADER, m_headers.get()) != CURLE_OK ||
        curl_easy_setopt(curl(), CURLOPT_MIMEPOST, m_form.get()) != CURLE_OK || !reportProgress())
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
