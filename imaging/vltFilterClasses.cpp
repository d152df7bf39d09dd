#include "imaging/vltFilterClasses.h"

#include "imaging/vlPresetCurvesValue.h"
#include "imaging/vlPresetNumberValue.h"
#include "imaging/vltColorBalance.h"
#include "imaging/vltContrast.h"
#include "imaging/vltCurves.h"
#include "imaging/vltFocus.h"
#include "imaging/vltNoiseReduction.h"
#include "imaging/vltShadowsAndHighlights.h"
#include "imaging/vltWhiteBalance.h"

#include <mutex>

namespace {

template <typename T> void registerClass(const char* name) {
    kit::registerClass(name, [] { return std::static_pointer_cast<kit::Object>(std::make_shared<T>()); });
}

} // namespace

void registerImagingClasses() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        registerClass<vltFilter>("vltFilter");
        registerClass<vltRGBFilter>("vltRGBFilter");
        registerClass<vltHiLoFilter>("vltHiLoFilter");
        registerClass<vltContrast>("vltContrast");
        registerClass<vltWhiteBalance>("vltWhiteBalance");
        registerClass<vltColorBalance>("vltColorBalance");
        registerClass<vltCurves>("vltCurves");
        registerClass<vltFocus>("vltFocus");
        registerClass<vltNoiseReduction>("vltNoiseReduction");
        registerClass<vltShadowsAndHighlights>("vltShadowsAndHighlights");
        registerClass<vlPresetNumberValue>("vlPresetNumberValue");
        kit::registerClass("vlPresetCurvesValue", [] {
            return std::static_pointer_cast<kit::Object>(vlPresetCurvesValue::curvesValue());
        });
    });
}
