#pragma once
// Hand-written SVG charts for the report page: a line chart (one circle per point) and
// stacked bars (one group per night), both over a time axis labelled with ISO dates.
// The SVG scales to its container (viewBox, width 100%); tick labels are spaced from an
// estimate of their width so that none overlap at any number of nights or span of
// years, and the first and the last night's dates are always labelled. Marked nights
// are bands across the plot, their reason in a tooltip. A bar far above all the others
// (more than four times the next) is cut at the top of the others' scale and labelled
// with its value.
#include <cstdint>
#include <string>
#include <vector>

#include "morvek/report/run_record.h"

namespace morvek::report {

enum class Unit { kCount, kBytes, kSeconds };

struct ChartSeries {
  std::string name;
  std::string colour;          // CSS colour
  std::vector<double> values;  // one per point of the chart; negative: no value
};

// A night marked on the time axis (one that did not complete): a band with its reason.
struct ChartMark {
  int64_t time;  // local calendar seconds
  std::string text;
};

// Geometry shared by the charts and their tests: the desktop's width and the phone's.
inline constexpr int kChartWidth = 720;
inline constexpr int kNarrowChartWidth = 360;

struct Chart {
  std::vector<int64_t> times;  // one per point: local calendar seconds (UTC + offset)
  std::vector<ChartSeries> series;
  Unit unit = Unit::kCount;
  // The time axis, so that the charts of one page line up; from == to: that of the points.
  int64_t from = 0, to = 0;
  std::vector<ChartMark> marks;  // inside [from, to]
  int width = kChartWidth;       // of the viewBox, in pixels
};

inline constexpr int kChartHeight = 220;
inline constexpr int kLabelFontPx = 11;
// The width estimate of a label: a generous average advance of the page's sans font.
inline constexpr double kCharWidthPx = 7.0;

std::string LineChart(const Chart& chart);
std::string StackedBars(const Chart& chart);

// The tick label of a value: "2k", "1.5 MB", "30 s".
std::string TickLabel(double value, Unit unit);
// Escapes &, <, >, " for text and attribute values; control bytes and bytes that are not
// UTF-8 become '?' (platform::ShownText): the page stays well-formed whatever a name holds.
std::string XmlEscape(std::string_view text);

}  // namespace morvek::report
