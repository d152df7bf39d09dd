#pragma once

#include <string>

/// The application's process-wide services: its two folders and the captions added to posts.
class VelarinRozov {
public:
    /// The Documents folder of the home folder, where the photo library lives; kept for the process.
    static const std::string& documentsDirectory();
    /// The Library folder of the home folder, where preferences and cookies live; kept for the process.
    static const std::string& libraryDirectory();

    /// "Uploaded with <a href=...>Velarin touch</a> from my <device model>."
    static std::string advertisingCaption();
    /// "Uploaded with Velarin touch (<address>) from my <device model>."
    static std::string advertisingCaptionWithoutHTML();

    /// The product's web page that the captions point to.
    static const char* const productPage;
};
