#include "morvek/report/svg_chart.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/number_text.h"
#include "platform/shown_text.h"

namespace morvek::report {

namespace {

constexpr int kLeft = 64, kRight = 16, kTop = 12, kBottom = 30;
constexpr int kPlotH = kChartHeight - kTop - kBottom;
constexpr int64_t kDay = 86400;
// The first and last night sit this far inside the plot, so that a bar (at most 24 wide)
// or a point never reaches the value labels or the edge.
constexpr double kInset = 14;

std::string Num(double v) { return platform::FixedPoint(v, 1); }

struct Axis {
  int64_t t0 = 0, t1 = 0;
  double max = 1;
  double step = 1;
  int width = kChartWidth;
  double plot_w = kChartWidth - kLeft - kRight;

  double X(int64_t t) const {
    if (t1 == t0) return kLeft + plot_w / 2.0;
    return kLeft + kInset +
           static_cast<double>(t - t0) / static_cast<double>(t1 - t0) * (plot_w - 2 * kInset);
  }
  double Y(double v) const { return kTop + kPlotH - v / max * kPlotH; }
};

// A round step that gives four or five ticks up to at least max.
double NiceStep(double max) {
  // An all-zero or empty chart gets step 1, which also keeps zero away from log10.
  if (max <= 0) return 1;
  // For max 101, raw is 25.25 and power 10; 25 is too small, so the step is 50 and the axis ends
  // at 150, with ticks at 0, 50, 100 and 150.
  double raw = max / 4;
  double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (m * power >= raw) return m * power;
  return 10 * power;
}

Axis MakeAxis(const Chart& chart, double max) {
  Axis a;
  a.width = chart.width;
  a.plot_w = chart.width - kLeft - kRight;
  if (chart.from != chart.to) {
    a.t0 = chart.from;
    a.t1 = chart.to;
  } else if (!chart.times.empty()) {
    a.t0 = *std::min_element(chart.times.begin(), chart.times.end());
    a.t1 = *std::max_element(chart.times.begin(), chart.times.end());
  }
  a.step = NiceStep(max);
  a.max = std::max(a.step, std::ceil(max / a.step) * a.step);
  return a;
}

std::string Frame(const Axis& a, const Chart& chart) {
  std::string out;
  const double plot_w = a.plot_w;
  // Value grid and labels.
  for (double v = 0; v <= a.max + a.step / 2; v += a.step) {
    const std::string y = Num(a.Y(v));
    out += "<line class=\"grid\" x1=\"" + Num(kLeft) + "\" y1=\"" + y + "\" x2=\"" +
           Num(kLeft + plot_w) + "\" y2=\"" + y + "\"/>";
    out += "<text class=\"ylabel\" x=\"" + Num(kLeft - 6) + "\" y=\"" + Num(a.Y(v) + 4) +
           "\" text-anchor=\"end\">" + XmlEscape(TickLabel(v, chart.unit)) + "</text>";
  }
  // The nights that did not complete: a band each, under the data.
  const double band = std::max(3.0, plot_w / 200);
  for (const ChartMark& m : chart.marks) {
    if (m.time < a.t0 || m.time > a.t1) continue;
    out += "<rect class=\"down\" data-date=\"" + IsoDate(m.time) + "\" x=\"" +
           Num(a.X(m.time) - band / 2) + "\" y=\"" + Num(kTop) + "\" width=\"" + Num(band) +
           "\" height=\"" + Num(kPlotH) + "\"><title>" + IsoDate(m.time) + ": " +
           XmlEscape(m.text) + "</title></rect>";
  }
  // Date ticks: at the first night and every few days after it at its hour, as many as
  // fit side by side, and at the last night; a tick too close to the last one's label, or
  // of a date already labelled, is left out. A label stays inside the chart, beside its
  // tick when the tick is near an edge. The step grows with the span, so that a history
  // of centuries has no more ticks than one of a month.
  const double label_w = 10 * kCharWidthPx + 10;
  const double px_per_day =
      a.t1 == a.t0 ? plot_w : (plot_w - 2 * kInset) * kDay / static_cast<double>(a.t1 - a.t0);
  int64_t step_days = 1;
  for (int64_t s : {1, 2, 3, 7, 14, 28, 56, 91, 182, 364, 728, 1456}) {
    step_days = s;
    if (static_cast<double>(s) * px_per_day >= label_w) break;
  }
  while (static_cast<double>(step_days) * px_per_day < label_w) step_days *= 2;
  const int width = a.width;
  auto centre = [&](int64_t t) { return std::clamp(a.X(t), label_w / 2, width - label_w / 2); };
  std::vector<int64_t> ticks = {a.t0};
  for (int64_t t = a.t0 + step_days * kDay; t < a.t1; t += step_days * kDay)
    if (centre(a.t1) - centre(t) >= label_w && IsoDate(t) != IsoDate(a.t1)) ticks.push_back(t);
  if (IsoDate(a.t1) != IsoDate(a.t0)) ticks.push_back(a.t1);
  for (int64_t t : ticks) {
    const double x = a.X(t);
    out += "<line class=\"tick\" x1=\"" + Num(x) + "\" y1=\"" + Num(kTop + kPlotH) + "\" x2=\"" +
           Num(x) + "\" y2=\"" + Num(kTop + kPlotH + 4) + "\"/>";
    out += "<text class=\"xlabel\" x=\"" + Num(centre(t)) + "\" y=\"" + Num(kTop + kPlotH + 18) +
           "\" text-anchor=\"middle\">" + IsoDate(t) + "</text>";
  }
  out += "<line class=\"axis\" x1=\"" + Num(kLeft) + "\" y1=\"" + Num(kTop + kPlotH) + "\" x2=\"" +
         Num(kLeft + plot_w) + "\" y2=\"" + Num(kTop + kPlotH) + "\"/>";
  return out;
}

std::string Open(const Chart& chart) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" viewBox=\"0 0 " +
         std::to_string(chart.width) + " " + std::to_string(kChartHeight) +
         "\" width=\"100%\" role=\"img\">";
}

// A title inside a shape is what browsers show as its tooltip, so it has to be written before the
// shape's closing tag.
std::string PointTitle(int64_t t, const std::string& name, double v, Unit unit) {
  return "<title>" + IsoDate(t) + " " + XmlEscape(name) + ": " + XmlEscape(TickLabel(v, unit)) +
         "</title>";
}

}  // namespace

std::string XmlEscape(std::string_view text) {
  std::string out;
  for (char c : platform::ShownText(text)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string TickLabel(double v, Unit unit) {
  using platform::ShortNumber;
  switch (unit) {
    case Unit::kBytes:
      if (v >= 1e9) return ShortNumber(v / 1e9) + " GB";
      if (v >= 1e6) return ShortNumber(v / 1e6) + " MB";
      if (v >= 1e3) return ShortNumber(v / 1e3) + " kB";
      return ShortNumber(v) + " B";
    case Unit::kSeconds:
      if (v >= 3600) return ShortNumber(v / 3600) + " h";
      if (v >= 60) return ShortNumber(v / 60) + " min";
      return ShortNumber(v) + " s";
    case Unit::kCount:
      if (v >= 1e6) return ShortNumber(v / 1e6) + "M";
      if (v >= 1e4) return ShortNumber(v / 1e3) + "k";
      return ShortNumber(v);
  }
  return ShortNumber(v);
}

std::string LineChart(const Chart& chart) {
  double max = 0;
  for (const ChartSeries& s : chart.series)
    for (double v : s.values) max = std::max(max, v);
  const Axis a = MakeAxis(chart, max);
  std::string out = Open(chart) + Frame(a, chart);
  for (const ChartSeries& s : chart.series) {
    std::string line;
    for (size_t i = 0; i < s.values.size() && i < chart.times.size(); ++i) {
      if (s.values[i] < 0) continue;
      line += Num(a.X(chart.times[i])) + "," + Num(a.Y(s.values[i])) + " ";
    }
    out += "<polyline class=\"series\" fill=\"none\" stroke=\"" + s.colour + "\" points=\"" +
           line + "\"/>";
    for (size_t i = 0; i < s.values.size() && i < chart.times.size(); ++i) {
      if (s.values[i] < 0) continue;
      out += "<circle class=\"point\" data-series=\"" + XmlEscape(s.name) + "\" cx=\"" +
             Num(a.X(chart.times[i])) + "\" cy=\"" + Num(a.Y(s.values[i])) + "\" r=\"2.5\" fill=\"" +
             s.colour + "\">" + PointTitle(chart.times[i], s.name, s.values[i], chart.unit) +
             "</circle>";
    }
  }
  return out + "</svg>";
}

std::string StackedBars(const Chart& chart) {
  const size_t n = chart.times.size();
  std::vector<double> sums(n, 0);
  for (size_t i = 0; i < n; ++i)
    for (const ChartSeries& s : chart.series)
      if (i < s.values.size() && s.values[i] > 0) sums[i] += s.values[i];
  std::vector<double> sorted = sums;
  std::sort(sorted.begin(), sorted.end(), std::greater<>());
  double max = sorted.empty() ? 0 : sorted[0];
  // One night far above the rest (a first night's purge) would flatten them: the scale
  // is the others', and that night's bar is cut at the top and labelled with its sum.
  if (sorted.size() > 1 && sorted[1] > 0 && sorted[0] > 4 * sorted[1]) max = sorted[1] * 1.25;
  const Axis a = MakeAxis(chart, max);
  // Bars sit on their night's time; their width leaves a gap between neighbours.
  double width = n > 1 ? (a.plot_w - 2 * kInset) / static_cast<double>(n) * 0.8 : 24;
  width = std::clamp(width, 0.5, 24.0);
  std::string out = Open(chart) + Frame(a, chart);
  for (size_t i = 0; i < n; ++i) {
    out += "<g class=\"night\" data-date=\"" + IsoDate(chart.times[i]) + "\">";
    double base = 0;
    const double x = a.X(chart.times[i]) - width / 2;
    for (const ChartSeries& s : chart.series) {
      if (i >= s.values.size() || s.values[i] <= 0) continue;
      const double top = a.Y(std::min(base + s.values[i], a.max));
      const double bottom = a.Y(std::min(base, a.max));
      out += "<rect x=\"" + Num(x) + "\" y=\"" + Num(top) + "\" width=\"" + Num(width) +
             "\" height=\"" + Num(bottom - top) + "\" fill=\"" + s.colour + "\">" +
             PointTitle(chart.times[i], s.name, s.values[i], chart.unit) + "</rect>";
      base += s.values[i];
    }
    if (sums[i] > a.max)
      out += "<text class=\"over\" x=\"" + Num(x + width + 2) + "\" y=\"" + Num(kTop + 9) +
             "\">" + XmlEscape(TickLabel(sums[i], chart.unit)) + "</text>";
    out += "</g>";
  }
  return out + "</svg>";
}

}  // namespace morvek::report
