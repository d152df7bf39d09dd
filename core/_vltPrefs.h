#pragma once

#include "kit/foundation/PropertyList.h"

#include <map>
#include <optional>
#include <string>

/// The user's preferences: the ID counters and the web-service credentials, kept in the defaults
/// store and written through on every change. A missing key reads as nothing (or 0 for counters).
class _vltPrefs {
public:
    static _vltPrefs& prefs();

    int albumID() const { return integerForKey("albumID"); }
    void setAlbumID(int value) { setValue("albumID", value); }
    int itemID() const { return integerForKey("itemID"); }
    void setItemID(int value) { setValue("itemID", value); }

    using OptionalString = std::optional<std::string>;
    OptionalString flickrToken() const { return stringForKey("flickrToken"); }
    void setFlickrToken(const OptionalString& value) { setString("flickrToken", value); }
    OptionalString flickrName() const { return stringForKey("flickrName"); }
    void setFlickrName(const OptionalString& value) { setString("flickrName", value); }
    OptionalString tumblrEmail() const { return stringForKey("tumblrEmail"); }
    void setTumblrEmail(const OptionalString& value) { setString("tumblrEmail", value); }
    OptionalString tumblrPass() const { return stringForKey("tumblrPass"); }
    void setTumblrPass(const OptionalString& value) { setString("tumblrPass", value); }
    OptionalString facebookSession() const { return stringForKey("facebookSession"); }
    void setFacebookSession(const OptionalString& value) { setString("facebookSession", value); }
    OptionalString facebookSessionSecret() const { return stringForKey("facebookSessionSecret"); }
    void setFacebookSessionSecret(const OptionalString& value) { setString("facebookSessionSecret", value); }
    OptionalString facebookUID() const { return stringForKey("facebookUID"); }
    void setFacebookUID(const OptionalString& value) { setString("facebookUID", value); }
    OptionalString facebookName() const { return stringForKey("facebookName"); }
    void setFacebookName(const OptionalString& value) { setString("facebookName", value); }

    std::optional<kit::PlistDate> facebookExpiryDate() const;
    void setFacebookExpiryDate(const std::optional<kit::PlistDate>& date);

    // The web services' base addresses ("https://host", no trailing "/"), to which the request paths are
    // appended; settings so that tests and private mirrors can point them elsewhere.
    std::string flickrWebHost() const { return serviceAddress("flickrWebHost"); }
    std::string flickrAPIHost() const { return serviceAddress("flickrAPIHost"); }
    std::string facebookAPIHost() const { return serviceAddress("facebookAPIHost"); }
    std::string facebookWebHost() const { return serviceAddress("facebookWebHost"); }
    std::string tumblrHost() const { return serviceAddress("tumblrHost"); }
    /// The settings that have a value when none is stored, with that value.
    static const std::map<std::string, std::string>& defaultValues();

    /// The folder the photo picker's camera takes its photos from; none means there is no camera.
    OptionalString cameraFolder() const { return stringForKey("cameraFolder"); }
    void setCameraFolder(const OptionalString& value) { setString("cameraFolder", value); }

    /// The device's model name used in the captions; a setting on the desktop.
    std::string deviceModel() const;
    void setDeviceModel(const OptionalString& value) { setString("deviceModel", value); }

    /// The window's place and size on the desktop, in its pixels, as the user left it.
    struct WindowFrame {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool operator==(const WindowFrame&) const = default;
    };
    /// None until one is saved, and when what is stored is not a frame: a number missing, of another
    /// type or beyond an int, or a size that is not positive.
    std::optional<WindowFrame> windowFrame() const;
    void setWindowFrame(const WindowFrame& frame);

    /// Library + "/Cookies/Cookies.plist".
    std::string cookiesPath() const;
    /// The cookie dictionaries of the cookie file; nothing when it is missing or unreadable.
    std::optional<kit::PlistArray> cookies() const;
    /// Writes the cookies as an XML property list, atomically; a failed write keeps the old file.
    void setCookies(const kit::PlistArray& cookies);

    bool advertise() const { return true; }
    void setAdvertise(bool) {}
    bool debug() const { return false; }

private:
    _vltPrefs() = default;

    int integerForKey(const std::string& key) const;
    std::string serviceAddress(const std::string& key) const;
    OptionalString stringForKey(const std::string& key) const;
    void setValue(const std::string& key, kit::PlistValue value);
    void setString(const std::string& key, const OptionalString& value);
};
