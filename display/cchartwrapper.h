#pragma once

#include "exam/torvadataexporter.h"
#include "platform/controlhost/ccontrolwrapper.h"

// The dispatch calls of a chart control, with its DISPIDs.
class CChartWrapper : public CControlWrapper {
 public:
  struct Dispids {
    int setBounds, loadData, refresh, printChart, isCurrentItem;
  };
  explicit CChartWrapper(const Dispids& d) : m_d(d) {}

  void SetBounds(int left, int top, int width, int height) {
    InvokeHelper(m_d.setBounds, {std::int32_t(left), std::int32_t(top), std::int32_t(width), std::int32_t(height)});
  }
  bool LoadData(const char* ownerTag, std::intptr_t* reserved, std::intptr_t* cells) {
    return DispBool(InvokeHelper(m_d.loadData, {QString::fromLatin1(ownerTag), reserved, cells}));
  }
  void Refresh() { InvokeHelper(m_d.refresh, {}); }
  // The path of the PDF written when no printer is installed, else empty.
  QString PrintChart(int copies, bool dialog) {
    const DispVariant r = InvokeHelper(m_d.printChart, {std::int32_t(copies), dialog});
    const auto* path = std::get_if<QString>(&r);
    return path ? *path : QString();
  }
  // The print preview of the printout, over the chart's window; true when the user
  // asked in it for the printout.
  bool PreviewChart() { return DispBool(InvokeHelper(30, {})); }
  bool IsCurrentItem(int position) { return DispBool(InvokeHelper(m_d.isCurrentItem, {std::int32_t(position)})); }
  bool Exists() const { return Control() != nullptr; }

 private:
  Dispids m_d;
};

class CODOS : public CChartWrapper {
 public:
  CODOS() : CChartWrapper({4, 15, 2, 7, 0}) {}
};
class CSingle : public CChartWrapper {
 public:
  CSingle() : CChartWrapper({4, 15, 2, 7, 0}) {}
};
class CTREND : public CChartWrapper {
 public:
  CTREND() : CChartWrapper({4, 15, 5, 7, 0}) {}
  // The clinician's choices of the trend, by entry number (a JSON text).
  void SetChoices(const QString& text) { InvokeHelper(32, {text}); }
};
class CSERIES : public CChartWrapper {
 public:
  CSERIES() : CChartWrapper({4, 20, 2, 12, 11}) {}
  // Marks the chart positions (0-based) whose examinations are not stored yet.
  void MarkUnsaved(const std::vector<int>& positions) {
    std::vector<std::intptr_t> block = {static_cast<std::intptr_t>(positions.size())};
    block.insert(block.end(), positions.begin(), positions.end());
    InvokeHelper(31, {block.data()});
  }
};
