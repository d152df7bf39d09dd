/*
 * Implements the photo-edit commands: listing adjustable filter values, setting values, resetting
 * them, and showing what a photo has changed. Filters are always visited in the order
 * filtersInOrder gives. runSet turns each FILTER.KEY=VALUE word into an Assignment, checks every
 * word against the item's preset for that filter, and only then applies all of them. After each
 * change, the item's cleanup is called and needsToSave decides the exit status. Curve values use
 * the plist form "In Values"/"Out Values", which parseCurve builds and curveText reads back from a
 * channel.
 */
#include "app/cli/Commands.h"
#include "imaging/vlPreset.h"
#include "imaging/vlPresetCurvesValue.h"
#include "imaging/vlPresetNumberValue.h"
#include "imaging/vltCurvesChannel.h"
#include "imaging/vltCurvesPoint.h"
#include "imaging/vltFilter.h"
#include "kit/graphics/Geometry.h"
#include "library/vltItem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

// A number as the definitions and the command line write it; nothing for anything else.
std::optional<float> parseNumber(const std::string& text) {
    // An empty string would otherwise parse as 0 with strtod.
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // The whole text must be consumed, so "1.5x" is refused. Non-finite values and magnitudes
    // above 1e30 are refused too, which keeps the conversion to float finite.
    if (end != text.c_str() + text.size() || !std::isfinite(value) || std::fabs(value) > 1e30)
        return std::nullopt;
    return float(value);
}

std::string numberText(const kit::PlistValue* value) {
    // A missing field, or one that asReal does not answer, prints as "-".
    auto number = value ? value->asReal() : std::nullopt;
    return number ? kit::shortestDecimal(float(*number)) : std::string("-");
}

// "in:out,in:out,..." into the stored form of a curve value.
std::optional<kit::PlistDictionary> parseCurve(const std::string& text) {
    kit::PlistArray ins, outs;
    std::size_t start = 0;
    // Using "<=" lets the piece after the last comma be read. For "0:0,1:1", the pieces are "0:0"
    // and "1:1", giving ins {0,1} and outs {0,1}. After the last piece, start becomes size + 1 and
    // the loop ends.
    while (start <= text.size()) {
        // When no comma is left, find returns npos and the min clamps it to the end of the text.
        std::size_t comma = std::min(text.find(',', start), text.size());
        std::string pair = text.substr(start, comma - start);
        std::size_t colon = pair.find(':');
        // Every piece needs a colon. This also refuses the empty piece left by an empty text or a
        // trailing comma.
        if (colon == std::string::npos)
            return std::nullopt;
        auto in = parseNumber(pair.substr(0, colon)), out = parseNumber(pair.substr(colon + 1));
        if (!in || !out)
            return std::nullopt;
        ins.push_back(double(*in));
        outs.push_back(double(*out));
        start = comma + 1;
    }
    // A curve needs at least two points, so "0:0" alone is refused.
    if (ins.size() < 2)
        return std::nullopt;
    return kit::PlistDictionary{{"In Values", ins}, {"Out Values", outs}};
}

std::string curveText(vltCurvesChannel& channel) {
    std::string text;
    for (const auto& point : channel.points())
        text += (text.empty() ? "" : ",") + kit::shortestDecimal(point->in()) + ":" +
                kit::shortestDecimal(point->out());
    return text;
}

std::vector<std::shared_ptr<vltFilter>> filtersInOrder() {
    std::vector<std::shared_ptr<vltFilter>> filters;
    for (const auto& [name, filter] : vltFilter::filters())
        filters.push_back(filter);
    // Sorts by the filters' own compare. stable_sort keeps equal filters in the order filters()
    // yields them.
    std::stable_sort(filters.begin(), filters.end(),
                     [](const auto& a, const auto& b) { return a->compare(*b) < 0; });
    return filters;
}

// One FILTER.KEY=VALUE assignment, checked completely before anything changes.
struct Assignment {
    std::shared_ptr<vlPreset> preset;
    std::string key;
    std::optional<float> number;
    std::optional<kit::PlistDictionary> curve;
};

std::optional<Assignment> parseAssignment(vltItem& item, const std::string& word) {
    std::size_t dot = word.find('.'), equals = word.find('=');
    // The first '.' and the first '=' split the word, and the dot must come first. So in
    // "F.a.b=c=d" the filter is "F", the key is "a.b" and the value is "c=d".
    if (dot == std::string::npos || equals == std::string::npos || dot > equals) {
        reportError("'" + word + "' is not FILTER.KEY=VALUE");
        return std::nullopt;
    }
    std::string filterName = word.substr(0, dot), key = word.substr(dot + 1, equals - dot - 1);
    std::string text = word.substr(equals + 1);
    if (!vltFilter::filterNamed(filterName)) {
        reportError("no filter named '" + filterName + "'; see velarin filters");
        return std::nullopt;
    }
    // The value's kind is found from the item's preset for the filter, so the same key check
    // applies for every item.
    Assignment assignment{item.presetForFilter(filterName), key, std::nullopt, std::nullopt};
    // With no preset, value is null, both casts fail, and the "has no value" error is reported.
    auto value = assignment.preset ? assignment.preset->presetValueForKey(key) : nullptr;
    if (std::dynamic_pointer_cast<vlPresetCurvesValue>(value)) {
        if (!(assignment.curve = parseCurve(text)))
            reportError("'" + text + "' is not a curve: IN:OUT,IN:OUT,... with numbers");
    } else if (std::dynamic_pointer_cast<vlPresetNumberValue>(value)) {
        if (!(assignment.number = parseNumber(text)))
            reportError("'" + text + "' is not a number");
    } else {
        reportError("filter '" + filterName + "' has no value '" + key + "'");
    }
    // Each failed branch has already reported its error, so the caller just returns usageStatus.
    if (!assignment.number && !assignment.curve)
        return std::nullopt;
    return assignment;
}

void apply(const Assignment& assignment) {
    if (assignment.number) {
        assignment.preset->setValueForKey(*assignment.number, assignment.key);
        return;
    }
    // Curves bypass setValueForKey. The stored curve value is replaced through its property list,
    // and didChange is then called on the preset.
    auto value =
        std::dynamic_pointer_cast<vlPresetCurvesValue>(assignment.preset->presetValueForKey(assignment.key));
    value->setPropertyList(&*assignment.curve);
    assignment.preset->didChange();
}

} // namespace

int runFilters(const std::vector<std::string>& arguments) {
    if (!arguments.empty())
        return usageError("filters");
    for (const auto& filter : filtersInOrder()) {
        const kit::PlistDictionary& definition = filter->dictionary();
        auto values = definition.find("values");
        // Filters whose definition has no "values" array print no lines.
        if (values == definition.end() || !values->second.asArray())
            continue;
        for (const auto& value : *values->second.asArray()) {
            const kit::PlistValue* key = value.find("key");
            // One tab-separated line per adjustable value. A key that is missing or not a string
            // prints as "-".
            std::printf("%s\t%s\t%s\t%s\t%s\t%s\t%s\n", filter->name().c_str(), filter->className().c_str(),
                        kit::shortestDecimal(filter->position()).c_str(),
                        key && key->asString() ? key->asString()->c_str() : "-",
                        numberText(value.find("start")).c_str(), numberText(value.find("min")).c_str(),
                        numberText(value.find("max")).c_str());
        }
    }
    return 0;
}

int runSet(const std::vector<std::string>& arguments) {
    if (arguments.size() < 2)
        return usageError("set");
    auto item = itemNamed(arguments[0]);
    if (!item)
        return 1;
    std::vector<Assignment> assignments;
    // Every assignment is parsed before any is applied, so a single bad word leaves the photo
    // unchanged.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        auto assignment = parseAssignment(*item, arguments[i]);
        if (!assignment)
            return usageStatus;
        assignments.push_back(*assignment);
    }
    for (const auto& assignment : assignments)
        apply(assignment);
    // Status 1 means the item still reports unsaved changes after cleanup.
    item->cleanup();
    return item->needsToSave() ? 1 : 0;
}

int runReset(const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments.size() > 2)
        return usageError("reset");
    auto item = itemNamed(arguments[0]);
    if (!item)
        return 1;
    // An unknown filter name is refused before anything is reset.
    if (arguments.size() == 2 && !vltFilter::filterNamed(arguments[1])) {
        reportError("no filter named '" + arguments[1] + "'; see velarin filters");
        return 1;
    }
    // With only the item given, every filter's preset goes back to its default. Otherwise only the
    // named filter's preset does.
    for (const auto& filter : filtersInOrder())
        if (arguments.size() == 1 || filter->name() == arguments[1])
            item->presetForFilter(filter->name())->setToDefault();
    item->cleanup();
    return item->needsToSave() ? 1 : 0;
}

int runShow(const std::vector<std::string>& arguments) {
    if (arguments.size() != 1)
        return usageError("show");
    auto item = itemNamed(arguments[0]);
    if (!item)
        return 1;
    for (const auto& filter : filtersInOrder()) {
        auto preset = item->presetForFilter(filter->name());
        // Presets that are absent or at their defaults print nothing.
        if (!preset || preset->isDefault())
            continue;
        for (const auto& value : preset->values()) {
            std::string label = filter->name() + "." + value->key();
            // Only values that differ from their defaults are printed. For a curve, only the
            // current channel's points are printed, in the IN:OUT form that set accepts.
            if (auto number = std::dynamic_pointer_cast<vlPresetNumberValue>(value);
                number && !number->isDefault())
                std::printf("%s\t%s\n", label.c_str(), kit::shortestDecimal(number->value()).c_str());
            else if (auto curve = std::dynamic_pointer_cast<vlPresetCurvesValue>(value);
                     curve && !curve->isDefault())
                std::printf("%s\t%s\n", label.c_str(), curveText(*curve->currentChannel()).c_str());
        }
    }
    // The crop follows the filter values, on its own "crop" line.
    if (item->hasCrop())
        std::printf("crop\t%s\n", kit::stringFromRect(item->crop()).c_str());
    return 0;
}
