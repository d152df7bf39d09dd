#pragma once

#include "kit/foundation/Object.h"
#include "kit/foundation/Result.h"

class vlDownload;

/// Hears how a queue entry ends, on the main thread, exactly once. Success arrives as the entry's finished
/// selector ("downloadDidFinish:" unless the entry names another), performed with the entry as its one
/// argument, so a delegate lists that selector in its selector table. A failure carries two arguments,
/// which a selector cannot, so it arrives as the C++ call below.
class vlDownloadDelegate : public kit::Object {
public:
    /// The entry's transfer failed in libcurl, or its photo could not be prepared; the entry has completed
    /// and its queue has moved on.
    virtual void downloadDidFailWithError(vlDownload& download, const kit::Error& error) {}
};
