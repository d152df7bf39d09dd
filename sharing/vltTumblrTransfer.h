#pragma once

#include "net/vltItemUpload.h"
#include "sharing/vltServiceRequests.h"

#include <optional>
#include <string>

/// A form post to Tumblr's write API, which takes the account's e-mail address and password with every
/// request: a sign-in check ("action" "authenticate") or, when it has a "type", a photo post. Only photo
/// posts are uploads; checks run in the request queue. Tumblr answers with an HTTP status alone.
class vltTumblrTransfer final : public vltItemUpload {
public:
    static std::string writeURL();

    std::optional<std::string> valueForKey(const std::string& key) const;

    void setType(const std::optional<std::string>& type) { setValue(type, "type"); }
    std::optional<std::string> type() const { return valueForKey("type"); }
    void setAction(const std::optional<std::string>& action) { setValue(action, "action"); }
    void setEmail(const std::optional<std::string>& email) { setValue(email, "email"); }
    void setPassword(const std::optional<std::string>& password) { setValue(password, "password"); }
    void setCaption(const std::optional<std::string>& caption) { setValue(caption, "caption"); }

    /// The HTTP status of the answer; 0 before it arrives.
    unsigned responseCode() const;

    bool isUpload() const override { return type().has_value(); }
    /// A photo post is ready once its photo is encoded; a check at once.
    bool ready() const override;
    int errorCode() const override { return int(responseCode()); }
    /// A photo post whose credentials were refused.
    bool authorizationError() const override { return isUpload() && responseCode() == 403; }

protected:
    /// Posts the fields in the order "type", "action", "email", "password", "caption", then the photo as
    /// "data".
    kit::Result<std::shared_ptr<cURLTransfer>> makeTransfer() override;

private:
    /// Sets a form field, or removes it when value is nothing.
    void setValue(const std::optional<std::string>& value, const std::string& key);

    vltParameters m_properties;
};
