#pragma once

#include "kit/interface/TabBar.h"

/// The tab bar of split screens: only its tabs, with no background of its own, shifted one point up.
class vlTabs : public kit::TabBar {
public:
    explicit vlTabs(const kit::Rect& frame);
};
