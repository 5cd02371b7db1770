#include "template/ui/finish_view.h"

#include "engine/core/reflection.h"
#include "engine/ui/text.h"
#include "template/utils/string_utils.h"

void FinishView::OnSyncStart() {
  if (_view) _view->SetActive(false);
}

void FinishView::Show(bool showEarn, int amountEarn) {
  if (_view) _view->SetActive(true);
  if (_earn) _earn->SetActive(showEarn);
  if (_earnText) _earnText->SetText(StringUtils::ToKMB(amountEarn));
}

void FinishView::OnCollect() { _onPress.Invoke(gameObject()->name()); }

ENGINE_REGISTER(FinishView, InjectedMono)
    .Field("_earn", &FinishView::_earn)          // reward line; optional
    .Field("_earnText", &FinishView::_earnText)  // reward number label; optional
    .Field("_view", &FinishView::_view)          // the panel, hidden at the first frame
    .Field("_onPress", &FinishView::_onPress);   // wired calls run by OnCollect
ENGINE_UI_OPERATIONS(FinishView)
    .Op("OnCollect", &FinishView::OnCollect);
