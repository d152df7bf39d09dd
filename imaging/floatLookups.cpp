#include "imaging/floatLookups.h"

void floatLookups::resetToIdentity() {
    for (auto* table : {&reds, &greens, &blues})
        for (std::size_t i = 0; i < table->size(); ++i)
            (*table)[i] = float(i) / 255;
}
