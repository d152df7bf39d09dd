#pragma once

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

/// A fresh home folder for one test, named in $VELARIN_HOME and removed afterwards. Make it before
/// anything asks for a path: the paths are kept for the life of the process.
class TemporaryHome {
public:
    TemporaryHome();
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const std::string& path() const { return m_path; }
    std::string documents() const { return m_path + "/Documents"; }
    std::string library() const { return m_path + "/Library"; }

private:
    std::string m_path;
};

/// Collects every log line written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();

    const std::vector<std::string>& lines() const { return m_lines; }
    bool contains(const std::string& fragment) const;

private:
    std::vector<std::string> m_lines;
};

/// A fresh empty folder, removed afterwards.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace testing_support
