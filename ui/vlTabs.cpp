#include "ui/vlTabs.h"

vlTabs::vlTabs(const kit::Rect& frame) : kit::TabBar(frame) {
    setDrawsBackground(false);
    // Made straight into its place, so the shift its screens want is made here, not on being added.
    kit::Rect shifted = bounds();
    shifted.origin.y = 1;
    setBounds(shifted);
}
