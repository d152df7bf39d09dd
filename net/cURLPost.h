#pragma once

#include "net/cURLTransfer.h"

#include <memory>
#include <string>
#include <vector>

/// A multipart form post. Fields go out in the order they are added; every byte field is sent as a file
/// named "photo.jpg" of uploadType. Unlike a GET, a post reports its progress. Calling order: create,
/// setDelegate, setURL, setUploadType, setValue for each field, setup, transfer.
class cURLPost final : public cURLTransfer {
public:
    static kit::Result<std::shared_ptr<cURLPost>> create();

    cURLPost(Passkey, CURL* curl);
    ~cURLPost() override;

    /// The content type of the file fields added from now on, e.g. "image/jpg".
    void setUploadType(const std::string& type) { m_uploadType = type; }
    const std::string& uploadType() const { return m_uploadType; }

    /// Adds a plain text field.
    void setValue(const std::string& value, const std::string& key);
    /// Adds a file field holding a copy of bytes.
    void setValue(const kit::Bytes& bytes, const std::string& key);
    /// Adds a file field that sends the shared bytes without copying them; the post keeps them.
    void setValue(std::shared_ptr<const kit::Bytes> bytes, const std::string& key);

    /// Hands the form to libcurl and turns progress reporting on; call after the last field, before
    /// transfer().
    void setup();

private:
    struct FormDeleter {
        void operator()(curl_mime* form) const { curl_mime_free(form); }
    };
    struct HeaderDeleter {
        void operator()(curl_slist* headers) const { curl_slist_free_all(headers); }
    };
    /// A file field's bytes as libcurl reads them, in pieces, from where it last stopped.
    struct FileSource {
        std::shared_ptr<const kit::Bytes> bytes;
        std::size_t offset = 0;
    };

    /// A new part at the end of the form named key, or nullptr when libcurl could not add it.
    curl_mimepart* addPart(const std::string& key);
    void check(CURLcode result, const std::string& key);

    std::string m_uploadType;
    std::vector<std::unique_ptr<FileSource>> m_files;
    std::unique_ptr<curl_slist, HeaderDeleter> m_headers;
    // Freed before the base class cleans up the handle that refers to it.
    std::unique_ptr<curl_mime, FormDeleter> m_form;
};
