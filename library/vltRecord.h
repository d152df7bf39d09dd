#pragma once

#include "kit/foundation/Object.h"
#include "kit/foundation/PropertyList.h"
#include "kit/foundation/Result.h"

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

/// The base of everything the photo library keeps on disk: a string ID, a folder of its own under
/// Documents/<class name>/<ID>, one binary property list "properties" in it, and a per-class registry
/// so that each stored record is loaded at most once and every reference to an ID is the same object.
class vltRecord : public kit::Object {
public:
    using Registry = std::unordered_map<std::string, std::shared_ptr<vltRecord>>;
    using Factory = std::function<std::shared_ptr<vltRecord>()>;

    /// Documents + "/" + the class name, created when missing.
    static kit::Result<std::string> classDirectory(const std::string& recordClass);
    /// Documents + "/" + the class name, whether or not it exists: for reading, which never makes folders.
    static std::string classPath(const std::string& recordClass);
    /// The folder of a record, whether or not it exists.
    static std::string recordPath(const std::string& recordClass, const std::string& ID);

    /// For the life of a process that only reads the library: saves, rendition files, folders and the
    /// preferences stay in memory from now on.
    static void makeReadOnly();
    static bool readOnly();
    /// The ID-to-record dictionary of a record class, made empty on first request.
    static Registry& dictionaryForRecordClass(const std::string& recordClass);
    /// The live record of that class, loaded from its folder when needed through make and
    /// setPropertyList. A missing or unreadable file loads as an empty record (which takes a fresh ID).
    static std::shared_ptr<vltRecord> recordForID(const std::string& recordClass, const std::string& ID,
                                                  const Factory& make);
    /// Like recordForID, but nothing (and nothing made) when the record has no readable file.
    static std::shared_ptr<vltRecord> storedRecordForID(const std::string& recordClass, const std::string& ID,
                                                        const Factory& make);
    /// The live record of that class; else one made now that reads its file on first use of its stored
    /// fields: an album lists thousands of items and shows a few.
    static std::shared_ptr<vltRecord> unreadRecordForID(const std::string& recordClass, const std::string& ID,
                                                        const Factory& make);
    /// Whether the record is live or has a folder.
    static bool isLiveOrStored(const std::string& recordClass, const std::string& ID);
    using StoredIDs = std::shared_ptr<const std::unordered_set<std::string>>;
    /// Starts listing the record folders of the class on a thread of its own, unless it was listed.
    static std::shared_future<StoredIDs> listStoredIDsInBackground(const std::string& recordClass);
    /// The IDs of the record folders of the class, listed once per class folder: later folders are
    /// missing from it, and isLiveOrStored finds those.
    static StoredIDs storedIDs(const std::string& recordClass);
    /// The stored property list of a record, or nothing when missing, unreadable or not a dictionary.
    /// A list without a string "ID" is given the folder's name as its ID.
    static std::optional<kit::PlistDictionary> readPropertyList(const std::string& recordClass,
                                                                const std::string& ID);

    /// Forgets every live record of the class: after all data was deleted, IDs are reused.
    static void clearRegistry(const std::string& recordClass);
    /// Enters the record in the registry of its class under its ID, giving it one first if needed.
    static void registerRecord(const std::shared_ptr<vltRecord>& record, const std::string& recordClass);

    /// Whether the stored fields are in memory: a record made unread reads its file on first use, and
    /// one whose file cannot be read then is never saved over it.
    enum class Storage { read, unread, unreadable };
    Storage storage() const { return m_storage; }
    /// Reads the stored file of a record made unread; false when it cannot be read.
    bool readIfNeeded();

    const std::string& ID() const { return m_ID; }
    bool hasID() const { return !m_ID.empty(); }
    /// Gives the record a fresh ID and registers it under that ID.
    virtual void generateID() = 0;

    /// The folder of the record's class: "vltAlbum", "vltTrash", "vltItem".
    virtual std::string recordClass() const = 0;
    kit::Result<std::string> classDirectory() const { return classDirectory(recordClass()); }
    /// The record's own folder, created when missing.
    kit::Result<std::string> directory();

    /// The dictionary written to "properties".
    virtual kit::PlistDictionary propertyList() = 0;
    /// Loads the fields from a stored dictionary; nullptr when there is none.
    virtual void setPropertyList(const kit::PlistDictionary* propertyList) = 0;

    /// The record's own folder, whether or not it exists.
    std::string path() const { return recordPath(recordClass(), ID()); }

    /// Writes "properties" atomically. A failed write is logged with an "ERROR: " line naming the
    /// path and the reason, and leaves needsToSave set, as do a process that only reads and a record
    /// whose stored file cannot be read.
    virtual kit::Result<void> save();
    /// Marks the record changed and saves it at once: every model change goes through here.
    void setNeedsToSave();
    /// Queues a save of the record as it is now on the library's writer and returns at once, for
    /// changes that come faster than the disk takes them. A later save replaces one not yet written;
    /// a failure is logged.
    void saveInBackground();
    void setNeedsToSave(bool needsToSave) { m_needsToSave = needsToSave; }
    bool needsToSave() const { return m_needsToSave; }
    void saveIfNeeded();

protected:
    /// Typed readers of a stored dictionary: a missing key or a value of another type reads as nothing.
    static const kit::PlistValue* valueForKey(const kit::PlistDictionary* list, const std::string& key);
    static std::string stringForKey(const kit::PlistDictionary* list, const std::string& key);
    static bool flagForKey(const kit::PlistDictionary* list, const std::string& key);

    void setID(std::string ID) { m_ID = std::move(ID); }
    /// Hears that the stored file of a record made unread turned out unreadable on first use.
    virtual void storedFileUnreadable() {}
    /// The record as its own subclass: records are always owned by shared pointers.
    template <typename T> std::shared_ptr<T> self() {
        return std::static_pointer_cast<T>(shared_from_this());
    }

private:
    /// Whether the record's stored fields are known, so that saving cannot write over a damaged file;
    /// logged when not.
    bool readableForSaving();
    kit::Result<void> writePropertyList();
    /// The listing of the class folder, started with the policy unless the folder was listed.
    static std::shared_future<StoredIDs> storedIDListing(const std::string& recordClass, std::launch policy);
    static std::shared_ptr<vltRecord> loadRecord(const std::string& recordClass, const std::string& ID,
                                                 const Factory& make, bool onlyStored);

    std::string m_ID;
    bool m_needsToSave = false;
    Storage m_storage = Storage::read;
};
