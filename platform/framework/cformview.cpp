/*
 * Lays out a view from a form template and passes clicks and hosted control events on to its
 * virtual handlers.
 */
#include "platform/framework/cformview.h"

#include "platform/framework/cdataexchange.h"
#include "platform/framework/templatebuilder.h"

CFormView::CFormView(const DialogTemplate& t, QWidget* parent) : CView(parent) {
  TemplateBuilder builder(this, t);
  builder.Build([this](int id) { OnControlClicked(id); },
                [this](int id, int dispid, std::vector<DispVariant>& args) { OnControlEvent(id, dispid, args); });
  m_controls = builder.Controls();
  // The view owns the hosted controls through this map; GetControl lends out a plain pointer, or
  // null for an unknown id.
  m_hosted = builder.TakeHostedControls();
  const QSize formSize = builder.TemplateSize();
  resize(formSize);
  // The form may grow with its frame but is not squeezed below the template's size.
  setMinimumSize(formSize);
}


CFormView::~CFormView() = default;

DispatchControl* CFormView::GetControl(int id) const {
  const auto it = m_hosted.find(id);
  return it == m_hosted.end() ? nullptr : it->second.get();
}

void CFormView::OnInitialUpdate() {
  // The controls are filled before the base class runs its own initial update.
  UpdateData(false);
  CView::OnInitialUpdate();
}
