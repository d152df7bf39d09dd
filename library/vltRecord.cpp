#include "library/vltRecord.h"

#include "core/VelarinRozov.h"
#include "core/vlFunctions.h"
#include "kit/foundation/Defaults.h"
#include "kit/foundation/FileWriter.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/Log.h"

#include <map>

namespace {

// Property lists of records are small; a larger file is not one of ours.
constexpr std::size_t maximumPropertyListBytes = 64 << 20;

std::string propertiesPath(const std::string& folder) {
    return folder + "/properties";
}

bool isUsableID(const std::string& ID) {
    return !ID.empty() && ID.find('/') == std::string::npos && ID != "." && ID != "..";
}

bool libraryIsReadOnly = false;

/// A listing of a class folder's record IDs, taken once: albums of thousands each ask for it.
struct StoredIDListing {
    std::string folder;
    std::shared_future<vltRecord::StoredIDs> IDs;
};

std::map<std::string, StoredIDListing>& storedIDListings() {
    // Never torn down: a listing may still be running when the process ends.
    static auto* listings = new std::map<std::string, StoredIDListing>();
    return *listings;
}

vltRecord::StoredIDs listStoredIDs(const std::string& folder) {
    auto IDs = std::make_shared<std::unordered_set<std::string>>();
    if (auto names = kit::listDirectoryUnsorted(folder)) {
        IDs->reserve(names.value().size());
        for (auto& name : names.value())
            if (isUsableID(name))
                IDs->insert(std::move(name));
    }
    return IDs;
}

/// The binary form of a record's dictionary, made where the file is written.
kit::FileWriter::Contents serializer(kit::PlistDictionary list) {
    return [list = std::move(list)] { return kit::serializePropertyList(list, kit::PlistFormat::binary); };
}

} // namespace

namespace {

kit::Result<std::string> existingFolder(const std::string& path) {
    if (!libraryIsReadOnly && !vlCreateFolderIfNonexistant(path))
        return kit::makeError("library", "cannot make the folder '" + path + "'");
    return path;
}

kit::Error readOnlyError() {
    return kit::makeError("library", "this program only reads the library");
}

} // namespace

kit::Result<std::string> vltRecord::classDirectory(const std::string& recordClass) {
    return existingFolder(classPath(recordClass));
}

std::string vltRecord::classPath(const std::string& recordClass) {
    return VelarinRozov::documentsDirectory() + "/" + recordClass;
}

std::string vltRecord::recordPath(const std::string& recordClass, const std::string& ID) {
    return classPath(recordClass) + "/" + ID;
}

void vltRecord::makeReadOnly() {
    libraryIsReadOnly = true;
    kit::Defaults::makeStandardReadOnly();
}

bool vltRecord::readOnly() {
    return libraryIsReadOnly;
}

vltRecord::Registry& vltRecord::dictionaryForRecordClass(const std::string& recordClass) {
    // Records live for the life of the process, so the registries are never torn down.
    static auto* registries = new std::map<std::string, Registry>();
    return (*registries)[recordClass];
}

std::optional<kit::PlistDictionary> vltRecord::readPropertyList(const std::string& recordClass,
                                                                const std::string& ID) {
    if (!isUsableID(ID))
        return std::nullopt;
    std::string path = propertiesPath(recordPath(recordClass, ID));
    auto bytes = kit::readFile(path, maximumPropertyListBytes);
    if (!bytes)
        return std::nullopt;
    auto list = kit::parsePropertyList(bytes.value());
    if (!list || !list.value().asDictionary()) {
        kit::log("ERROR: unreadable record '" + path +
                 "': " + (list ? std::string("not a dictionary") : list.error().describe()));
        return std::nullopt;
    }
    kit::PlistDictionary dictionary = std::move(*list.value().asDictionary());
    // The folder names the record: a file without a usable ID keeps that one rather than taking a fresh
    // ID, which would store the record a second time under another folder.
    if (auto storedID = dictionary.find("ID");
        storedID == dictionary.end() || !storedID->second.asString() || storedID->second.asString()->empty())
        dictionary["ID"] = ID;
    return dictionary;
}

std::shared_ptr<vltRecord> vltRecord::recordForID(const std::string& recordClass, const std::string& ID,
                                                  const Factory& make) {
    return loadRecord(recordClass, ID, make, false);
}

std::shared_ptr<vltRecord> vltRecord::storedRecordForID(const std::string& recordClass, const std::string& ID,
                                                        const Factory& make) {
    return loadRecord(recordClass, ID, make, true);
}

std::shared_ptr<vltRecord> vltRecord::loadRecord(const std::string& recordClass, const std::string& ID,
                                                 const Factory& make, bool onlyStored) {
    if (ID.empty())
        return nullptr;
    Registry& registry = dictionaryForRecordClass(recordClass);
    if (auto found = registry.find(ID); found != registry.end())
        return !onlyStored || found->second->readIfNeeded() ? found->second : nullptr;
    auto list = readPropertyList(recordClass, ID);
    if (!list && onlyStored)
        return nullptr;
    std::shared_ptr<vltRecord> record = make();
    record->setPropertyList(list ? &*list : nullptr);
    registry[ID] = record;
    return record;
}

std::shared_ptr<vltRecord> vltRecord::unreadRecordForID(const std::string& recordClass, const std::string& ID,
                                                        const Factory& make) {
    Registry& registry = dictionaryForRecordClass(recordClass);
    if (auto found = registry.find(ID); found != registry.end())
        return found->second;
    std::shared_ptr<vltRecord> record = make();
    record->setID(ID);
    record->m_storage = Storage::unread;
    registry[ID] = record;
    return record;
}

bool vltRecord::isLiveOrStored(const std::string& recordClass, const std::string& ID) {
    return dictionaryForRecordClass(recordClass).contains(ID) ||
           (isUsableID(ID) && kit::isDirectory(recordPath(recordClass, ID)));
}

std::shared_future<vltRecord::StoredIDs> vltRecord::storedIDListing(const std::string& recordClass,
                                                                    std::launch policy) {
    std::string folder = classPath(recordClass);
    StoredIDListing& listing = storedIDListings()[recordClass];
    if (listing.folder != folder)
        listing = {folder, std::async(policy, listStoredIDs, folder).share()};
    return listing.IDs;
}

std::shared_future<vltRecord::StoredIDs>
vltRecord::listStoredIDsInBackground(const std::string& recordClass) {
    return storedIDListing(recordClass, std::launch::async);
}

vltRecord::StoredIDs vltRecord::storedIDs(const std::string& recordClass) {
    return storedIDListing(recordClass, std::launch::deferred).get();
}

void vltRecord::clearRegistry(const std::string& recordClass) {
    dictionaryForRecordClass(recordClass).clear();
    storedIDListings().erase(recordClass);
}

bool vltRecord::readIfNeeded() {
    if (m_storage == Storage::unread) {
        // Marked read first: filling the fields passes through the accessors that brought us here.
        m_storage = Storage::read;
        if (auto list = readPropertyList(recordClass(), ID())) {
            setPropertyList(&*list);
        } else {
            m_storage = Storage::unreadable;
            storedFileUnreadable();
        }
    }
    return m_storage != Storage::unreadable;
}

void vltRecord::registerRecord(const std::shared_ptr<vltRecord>& record, const std::string& recordClass) {
    if (!record->hasID())
        record->generateID();
    dictionaryForRecordClass(recordClass)[record->ID()] = record;
}

kit::Result<std::string> vltRecord::directory() {
    if (!hasID())
        generateID();
    std::string classFolder = KIT_TRY(classDirectory());
    return existingFolder(classFolder + "/" + ID());
}

bool vltRecord::readableForSaving() {
    if (readIfNeeded())
        return true;
    // Its fields are unknown: writing them would replace a file that may yet be mended.
    kit::log("ERROR: cannot save " + recordClass() + " '" + ID() +
             "': its stored record cannot be read; left as it is");
    return false;
}

kit::Result<void> vltRecord::save() {
    if (!hasID())
        generateID();
    m_needsToSave = true;
    if (libraryIsReadOnly)
        return readOnlyError();
    if (!readableForSaving())
        return kit::makeError("library", "the stored record of '" + ID() + "' cannot be read");
    auto written = writePropertyList();
    if (!written) {
        kit::log("ERROR: cannot save " + recordClass() + " '" + ID() + "': " + written.error().message);
        return written;
    }
    m_needsToSave = false;
    return {};
}

kit::Result<void> vltRecord::writePropertyList() {
    std::string folder = KIT_TRY(directory());
    // Through the writer, so that no save queued earlier lands after this one.
    return kit::FileWriter::shared().writeAndWait(propertiesPath(folder), serializer(propertyList()));
}

void vltRecord::saveInBackground() {
    if (!hasID())
        generateID();
    if (libraryIsReadOnly)
        return;
    if (!readableForSaving())
        return;
    auto folder = directory();
    if (!folder) {
        kit::log("ERROR: cannot save " + recordClass() + " '" + ID() + "': " + folder.error().message);
        return;
    }
    kit::FileWriter::shared().write(propertiesPath(folder.value()), serializer(propertyList()));
    m_needsToSave = false;
}

void vltRecord::setNeedsToSave() {
    // A failed save is logged and leaves the flag set, so that a later save tries again.
    m_needsToSave = true;
    (void)save();
}

void vltRecord::saveIfNeeded() {
    if (m_needsToSave)
        (void)save();
}

const kit::PlistValue* vltRecord::valueForKey(const kit::PlistDictionary* list, const std::string& key) {
    if (!list)
        return nullptr;
    auto found = list->find(key);
    return found == list->end() ? nullptr : &found->second;
}

std::string vltRecord::stringForKey(const kit::PlistDictionary* list, const std::string& key) {
    const kit::PlistValue* value = valueForKey(list, key);
    return value && value->asString() ? *value->asString() : std::string();
}

bool vltRecord::flagForKey(const kit::PlistDictionary* list, const std::string& key) {
    const kit::PlistValue* value = valueForKey(list, key);
    return value && value->asBool().value_or(false);
}
