#include "imaging/vltCurvesChannel.h"

#include "imaging/vlPresetCurvesValue.h"
#include "imaging/vltCurvesPoint.h"
#include "kit/foundation/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Knots closer together than this are one knot to the spline. The system is solved in single
// precision, where the second derivatives grow as the inverse square of the narrowest interval: stored
// inputs 1e-40 apart overflow it and turn every output into NaN. At this spacing they stay below about
// 1e25, and it lies far below the 0.0001 by which points on one input are moved apart and below any
// two levels a 16-bit channel tells apart, so no curve made in the editor ever loses a knot.
constexpr float minimumKnotSpacing = 1e-12f;

// Written so that NaN, which fails every comparison, comes out as 0 rather than passing through.
float clampLevel(float level) {
    return level >= 0 ? (level <= 1 ? level : 1) : 0;
}

std::string format(const char* pattern, auto... arguments) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, arguments...);
    return text;
}

// Orders points by input and moves apart any two that share one, through the points' compare. The
// passes are bounded so that a heap of points on one input cannot keep it busy; whatever ties remain
// then fail the spline's knot check, which is logged.
template <typename PointRef> void sortPoints(std::vector<PointRef>& points) {
    auto byInput = [](const PointRef& a, const PointRef& b) { return a->in() < b->in(); };
    for (std::size_t pass = 0; pass < points.size(); ++pass) {
        std::stable_sort(points.begin(), points.end(), byInput);
        bool separated = false;
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            if (points[i]->in() == points[i + 1]->in()) {
                points[i]->compare(*points[i + 1]);
                separated = true;
            }
        }
        if (!separated)
            return;
    }
    std::stable_sort(points.begin(), points.end(), byInput);
}

void logFatal(std::initializer_list<std::string> lines) {
    kit::log("SPLINE_CUBIC_SET - Fatal error!");
    for (const std::string& line : lines)
        kit::log(line);
}

// The tridiagonal system of the spline's second derivatives, one row per knot.
struct BandSystem {
    std::vector<float> below, diagonal, above, rightSide;

    explicit BandSystem(std::size_t n) : below(n), diagonal(n), above(n), rightSide(n) {}

    // Gaussian elimination without pivoting; empty when a diagonal entry is 0.
    std::vector<float> solve() {
        std::size_t n = diagonal.size();
        if (std::find(diagonal.begin(), diagonal.end(), 0.0f) != diagonal.end()) {
            logFatal({"  The linear system could not be solved."});
            return {};
        }
        std::vector<float> x = rightSide;
        for (std::size_t i = 1; i < n; ++i) {
            float m = below[i] / diagonal[i - 1];
            diagonal[i] -= m * above[i - 1];
            x[i] -= m * x[i - 1];
        }
        x[n - 1] /= diagonal[n - 1];
        for (std::size_t i = n - 1; i-- > 0;)
            x[i] = (x[i] - above[i] * x[i + 1]) / diagonal[i];
        return x;
    }
};

// Replaces every run of knots that lie within minimumKnotSpacing of the run's first by one knot at that
// input with the mean of their outputs. When a single knot is left, a second one at the same output
// makes the curve flat. Knots further apart are left exactly as they are.
void mergeCloseKnots(std::vector<float>& inputs, std::vector<float>& outputs) {
    std::size_t kept = 0;
    for (std::size_t first = 0; first < inputs.size();) {
        std::size_t end = first + 1;
        double sum = outputs[first];
        while (end < inputs.size() && inputs[end] - inputs[first] < minimumKnotSpacing)
            sum += outputs[end++];
        inputs[kept] = inputs[first];
        outputs[kept] = end - first == 1 ? outputs[first] : float(sum / double(end - first));
        ++kept;
        first = end;
    }
    inputs.resize(kept);
    outputs.resize(kept);
    if (kept == 1) {
        inputs.push_back(inputs[0] + 1);
        outputs.push_back(outputs[0]);
    }
}

} // namespace

vltCurvesChannel::Spline vltCurvesChannel::Spline::through(std::vector<float> inputs,
                                                           std::vector<float> outputs) {
    Spline spline{std::move(inputs), std::move(outputs), {}};
    const std::vector<float>& t = spline.inputs;
    const std::vector<float>& y = spline.outputs;
    int n = int(t.size());
    if (n < 2) {
        logFatal(
            {"  The number of data points N must be at least 2.", format("  The input value is %i.", n)});
        return spline;
    }
    for (int i = 0; i + 1 < n; ++i) {
        if (t[i + 1] <= t[i]) {
            logFatal({"  The knots must be strictly increasing, but", format("  T(%i) = %f", i, double(t[i])),
                      format("  T(%i) = %f", i + 1, double(t[i + 1]))});
            return spline;
        }
    }
    mergeCloseKnots(spline.inputs, spline.outputs);
    n = int(t.size());
    if (n == 2) {
        spline.derivatives = {0, 0};
        return spline;
    }
    BandSystem system(n);
    system.diagonal[0] = 1;
    system.above[0] = -1;
    for (int i = 1; i < n - 1; ++i) {
        system.rightSide[i] = (y[i + 1] - y[i]) / (t[i + 1] - t[i]) - (y[i] - y[i - 1]) / (t[i] - t[i - 1]);
        system.below[i] = (t[i] - t[i - 1]) / 6;
        system.diagonal[i] = (t[i + 1] - t[i - 1]) / 3;
        system.above[i] = (t[i + 1] - t[i]) / 6;
    }
    system.below[n - 1] = -1;
    system.diagonal[n - 1] = 1;
    spline.derivatives = system.solve();
    // Whatever the spacing still lets overflow is a failed set-up too: the curve then runs straight.
    if (!std::all_of(spline.derivatives.begin(), spline.derivatives.end(),
                     [](float derivative) { return std::isfinite(derivative); })) {
        logFatal({"  The linear system could not be solved."});
        spline.derivatives.clear();
    }
    return spline;
}

float vltCurvesChannel::Spline::evaluate(float level) const {
    std::size_t n = inputs.size();
    if (n < 2)
        return clampLevel(level);
    std::size_t right = n - 1;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        if (level < inputs[i]) {
            right = i;
            break;
        }
    }
    std::size_t left = right - 1;
    float h = inputs[right] - inputs[left];
    if (!(h > 0))
        return clampLevel(outputs[left]);
    float slope = (outputs[right] - outputs[left]) / h;
    float dt = level - inputs[left];
    if (derivatives.empty())
        return clampLevel(outputs[left] + dt * slope);
    double k3 = (derivatives[right] - derivatives[left]) / (h * 6.0);
    double k2 = derivatives[left] * 0.5;
    double k1 = slope - (derivatives[right] / 6.0 + derivatives[left] / 3.0) * h;
    double value = outputs[left] + dt * (k1 + dt * (k2 + dt * k3));
    return clampLevel(float(value));
}

vltCurvesChannel::vltCurvesChannel() {
    setToIdentity();
}

vltCurvesChannel::~vltCurvesChannel() {
    removeAllPoints();
}

std::shared_ptr<vltCurvesChannel> vltCurvesChannel::copy() const {
    auto copy = std::make_shared<vltCurvesChannel>();
    copy->removeAllPoints();
    for (const auto& point : m_points)
        copy->addPoint(std::make_shared<vltCurvesPoint>(point->in(), point->out()));
    return copy;
}

void vltCurvesChannel::setToIdentity() {
    removeAllPoints();
    addPoint(std::make_shared<vltCurvesPoint>(0, 0));
    addPoint(std::make_shared<vltCurvesPoint>(1, 1));
}

const std::vector<std::shared_ptr<vltCurvesPoint>>& vltCurvesChannel::points() {
    if (m_needsToSortPoints) {
        sortPoints(m_points);
        m_needsToSortPoints = false;
    }
    return m_points;
}

void vltCurvesChannel::addPoint(std::shared_ptr<vltCurvesPoint> point) {
    if (!point || std::find(m_points.begin(), m_points.end(), point) != m_points.end())
        return;
    point->setChannel(this);
    m_points.push_back(std::move(point));
    update();
}

void vltCurvesChannel::removePoint(const vltCurvesPoint& point) {
    if (m_points.size() < 3)
        return;
    auto found = std::find_if(m_points.begin(), m_points.end(),
                              [&](const auto& candidate) { return candidate.get() == &point; });
    if (found == m_points.end())
        return;
    (*found)->setChannel(nullptr);
    m_points.erase(found);
    update();
}

void vltCurvesChannel::removeAllPoints() {
    for (const auto& point : m_points)
        if (point->channel() == this)
            point->setChannel(nullptr);
    m_points.clear();
}

bool vltCurvesChannel::isIdentity() const {
    return std::all_of(m_points.begin(), m_points.end(),
                       [](const auto& point) { return point->in() == point->out(); });
}

void vltCurvesChannel::update() {
    m_needsToSortPoints = true;
    if (auto value = m_presetValue.lock())
        value->update();
}

vltCurvesChannel::Spline vltCurvesChannel::setupRawPoints() const {
    std::vector<vltCurvesPoint> knots;
    if (m_points.size() < 2) {
        kit::log(format("ERROR: Message to [%s setupRawPoints] sent, but we only have %u point(s).",
                        description().c_str(), unsigned(m_points.size())));
        knots = {vltCurvesPoint(0, 0), vltCurvesPoint(1, 1)};
    } else {
        for (const auto& point : m_points)
            knots.emplace_back(point->in(), point->out());
    }
    std::vector<vltCurvesPoint*> sorted;
    for (vltCurvesPoint& knot : knots)
        sorted.push_back(&knot);
    sortPoints(sorted);
    std::vector<float> inputs, outputs;
    for (const vltCurvesPoint* knot : sorted) {
        inputs.push_back(knot->in());
        outputs.push_back(knot->out());
    }
    return Spline::through(std::move(inputs), std::move(outputs));
}

void vltCurvesChannel::processFloatLookup(floatLookups& lookups) const {
    Spline spline = setupRawPoints();
    for (auto* table : {&lookups.reds, &lookups.greens, &lookups.blues})
        for (float& entry : *table)
            entry = spline.evaluate(entry);
}

std::vector<kit::Point> vltCurvesChannel::setupPathFittingRect(kit::Rect rect) const {
    double x = rect.minX() + 0.5, y = rect.minY() + 0.5;
    double width = rect.size.width - 1, height = rect.size.height - 1;
    Spline spline = setupRawPoints();
    std::vector<kit::Point> path;
    for (int i = 0; i <= 120; ++i) {
        float u = float(i) / 120;
        float v = spline.evaluate(u);
        path.push_back({x + width * u, (y + v * -height) + height});
    }
    return path;
}

std::string vltCurvesChannel::description() const {
    return format("<vltCurvesChannel: %p>", static_cast<const void*>(this));
}
