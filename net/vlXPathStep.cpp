#include "net/vlXPathStep.h"

void vlXPathStep::setString(const std::string& text) {
    m_attribute = text.size() > 2 && text.front() == '@';
    m_string = m_attribute ? text.substr(1) : text;
}
