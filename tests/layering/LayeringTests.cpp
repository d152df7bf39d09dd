/*
 * Checks every include directive in the source tree against a table of which folders each folder
 * may include from. violationsIn reads one file's text line by line and matches each line with a
 * regex. Angle-bracket includes are checked only for SDL headers, and quoted includes are checked
 * against the table by their top folder. The first test runs the checker on fixed one-line cases,
 * and the second walks each listed folder on disk and reports every offending include.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

// The arrows of the design: each source folder and the folders it may include from. The model
// (library, imaging, net) never sees the interface kit or the screens; the kit never sees the
// application; only the display backend talks to SDL.
namespace {

// The compositing layer and the layers beneath it, shared by every folder that may use the
// interface kit.
const std::set<std::string> kitBelowInterface = {"kit/foundation", "kit/graphics", "kit/compositing"};

// Takes the base set by value, so the shared sets above stay unchanged while each table entry gets
// its own extended copy.
std::set<std::string> with(std::set<std::string> folders, std::initializer_list<std::string> more) {
    folders.insert(more);
    return folders;
}

// Built once on first call. Its keys are the only folders checked: a file in any other folder
// yields no violations, and the repository scan visits only these folders.
const std::map<std::string, std::set<std::string>>& allowedIncludes() {
    static const auto model = std::set<std::string>{"kit/foundation", "kit/graphics", "core"};
    static const std::map<std::string, std::set<std::string>> allowed = {
        {"kit/foundation", {"kit/foundation"}},
        {"kit/graphics", {"kit/foundation", "kit/graphics"}},
        {"kit/compositing", kitBelowInterface},
        {"kit/interface", with(kitBelowInterface, {"kit/interface"})},
        {"kit/display", with(kitBelowInterface, {"kit/interface", "kit/display"})},
        {"core", {"kit/foundation", "kit/graphics", "core"}},
        {"imaging", with(model, {"imaging"})},
        {"library", with(model, {"imaging", "library"})},
        {"net", with(model, {"imaging", "library", "net"})},
        {"sharing", with(model, {"imaging", "library", "net", "sharing"})},
        {"ui",
         with(kitBelowInterface, {"kit/interface", "core", "imaging", "library", "net", "sharing", "ui"})},
        {"app", with(kitBelowInterface, {"kit/interface", "kit/display", "core", "imaging", "library", "net",
                                         "sharing", "ui", "app"})},
        {"tools", {"kit/foundation", "kit/graphics"}},
    };
    return allowed;
}

// "kit/graphics" for "kit/graphics/Image.h", "library" for "library/vltItem.h".
std::string folderOf(const std::string& path) {
    // A path with no slash gives "", which no table entry allows, so a quoted include such as
    // "Image.h" with no folder is always refused. Under kit the folder is two levels deep, and
    // "kit/Foo.h" also gives "".
    std::size_t first = path.find('/');
    if (first == std::string::npos)
        return "";
    std::string top = path.substr(0, first);
    if (top != "kit" && top != "app")
        return top;
    if (top == "app")
        return "app";
    std::size_t second = path.find('/', first + 1);
    return second == std::string::npos ? "" : path.substr(0, second);
}

struct Violation {
    std::string file;
    std::string include;
};

/// The includes of one source file that break the arrows; file is relative to the repository.
std::vector<Violation> violationsIn(const std::string& file, const std::string& text) {
    std::vector<Violation> found;
    std::string folder = folderOf(file);
    // Folders with no rules are not checked at all.
    auto rules = allowedIncludes().find(folder);
    if (rules == allowedIncludes().end())
        return found;
    // The first group captures the opening delimiter and the second captures the path. Optional
    // spaces around the hash allow an indented "  #  include" to match as well.
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (!std::regex_search(line, match, include))
            continue;
        std::string target = match[2];
        bool quoted = match[1] == "\"";
        // A prefix test at position 0, so both "SDL2/SDL.h" and any quoted header starting with
        // SDL count. Such headers are refused everywhere except kit/display.
        bool sdl = target.rfind("SDL", 0) == 0;
        // For example, "library/vltItem.cpp" quoting "ui/vltItemLayer.h" is refused, because "ui"
        // is not in library's set of model folders plus imaging and library.
        if ((sdl && folder != "kit/display") || (quoted && !rules->second.count(folderOf(target))))
            found.push_back({file, target});
    }
    return found;
}

std::string readText(const std::filesystem::path& path) {
    std::ifstream stream(path);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

} // namespace

TEST(Layering, TheCheckerRefusesIncludesAgainstTheArrows) {
    struct Case {
        const char* file;
        const char* include;
        bool refused;
    };
    // Each case is a whole file text of one line, so exactly one violation or none is expected.
    // The refused cases cover upward includes within the model, a kit folder reaching the
    // application, and SDL outside the display backend.
    const Case cases[] = {
        {"library/vltItem.cpp", "#include \"kit/interface/View.h\"", true},
        {"library/vltItem.cpp", "#include \"ui/vltItemLayer.h\"", true},
        {"imaging/vltPipeline.cpp", "#include \"library/vltItem.h\"", true},
        {"kit/graphics/Image.cpp", "#include \"core/_vltPrefs.h\"", true},
        {"kit/compositing/Layer.cpp", "#include \"kit/interface/View.h\"", true},
        {"kit/interface/View.cpp", "#include <SDL2/SDL.h>", true},
        {"sharing/vltSendTarget.cpp", "  #  include \"kit/interface/View.h\"", true},
        {"ui/vlAlbumView.cpp", "#include \"app/cli/Commands.h\"", true},
        {"library/vltItem.cpp", "#include \"imaging/vltPipeline.h\"", false},
        {"kit/display/SdlDisplay.cpp", "#include <SDL2/SDL.h>", false},
        {"ui/vlAlbumView.cpp", "#include \"kit/interface/View.h\"", false},
        {"app/touch/main.cpp", "#include \"kit/display/WindowHost.h\"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(violationsIn(c.file, c.include).size(), c.refused ? 1u : 0u) << c.file << ": " << c.include;
}

TEST(Layering, EverySourceFolderIncludesOnlyWhatItMay) {
    namespace fs = std::filesystem;
    // The source tree root is the parent of the test source folder the build passes in.
    const fs::path root = fs::path(VELARIN_TEST_SOURCE_DIR).parent_path();
    std::vector<Violation> violations;
    int files = 0;
    for (const auto& [folder, allowed] : allowedIncludes()) {
        if (!fs::exists(root / folder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            std::string extension = entry.path().extension();
            if (extension != ".cpp" && extension != ".h")
                continue;
            ++files;
            // generic_string gives forward slashes, which folderOf and the table keys expect.
            std::string relative = fs::relative(entry.path(), root).generic_string();
            for (auto& violation : violationsIn(relative, readText(entry.path())))
                violations.push_back(violation);
        }
    }
    // A floor on the number of files scanned, so a wrong root that finds nothing cannot pass
    // silently.
    EXPECT_GT(files, 100);
    for (const auto& violation : violations)
        ADD_FAILURE() << violation.file << " includes " << violation.include;
}
