/*
 * Builds a form view's controls from a template, fills them from the members on the initial
 * update, and keeps the template size as the minimum.
 */
#include "platform/cformview.h"

#include "platform/cdataexchange.h"
#include "platform/templatebuilder.h"

CFormView::CFormView(const DialogTemplate& t, QWidget* parent) : CView(parent) {
  TemplateBuilder builder(this, t);
  builder.Build([this](int id) { OnControlClicked(id); });
  m_controls = builder.Controls();
  m_formSize = builder.TemplateSize();
  resize(m_formSize);
  setMinimumSize(m_formSize);
}


void CFormView::OnInitialUpdate() {
  UpdateData(false);
  CView::OnInitialUpdate();
}
