#include "tests/support/TemporaryHome.h"

#include "kit/foundation/Files.h"
#include "kit/foundation/Log.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>

namespace testing_support {

namespace {

std::string makeTemporaryFolder() {
    std::string pattern = "/tmp/velarin-test-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

} // namespace

TemporaryHome::TemporaryHome() : m_path(makeTemporaryFolder()) {
    ::setenv("VELARIN_HOME", m_path.c_str(), 1);
}

TemporaryHome::~TemporaryHome() {
    (void)kit::removeTree(m_path);
}

LogCapture::LogCapture() {
    kit::setLogSink([this](const std::string& line) { m_lines.push_back(line); });
}

LogCapture::~LogCapture() {
    kit::setLogSink({});
}

bool LogCapture::contains(const std::string& fragment) const {
    for (const auto& line : m_lines)
        if (line.find(fragment) != std::string::npos)
            return true;
    return false;
}

TemporaryFolder::TemporaryFolder() : m_path(makeTemporaryFolder()) {}

TemporaryFolder::~TemporaryFolder() {
    (void)kit::removeTree(m_path);
}

} // namespace testing_support
