/*
 * Builds a fixed set of game cells once and refills them when the list is shown. Awake makes the
 * cells; Start does the first fill and sets the flag that lets later OnEnable calls refill. A fill
 * asks FIRhelper for numOfItem games, puts game i in cell i and hides the cells left over.
 */
#include "commerce/ListOtherGame.h"

#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "sdk_hub/FIRhelper.h"

namespace davazi::sdk {

namespace {

void dress(PromoGame& cell, const std::shared_ptr<platform::Sprite>& spGameDef) {
    const auto& children = cell.gameObject().children();
    if (children.empty()) return;
    platform::GameObject* frame = children[0];
    if (auto* rect = frame->GetComponent<platform::ui::RectTransform>()) {
        // The anchors give the frame 0.93125 - 0.06875 = 0.8625 of its parent's width and 0.8375
        // of the height; the zero sizeDelta adds nothing to that.
        rect->anchorMin = {0.06875f, 0.09375f};
        rect->anchorMax = {0.93125f, 0.93125f};
        rect->sizeDelta = {0, 0};
        rect->anchoredPosition = {0, 0};
    }
    if (!frame->children().empty())
        if (auto* img = frame->children()[0]->GetComponent<platform::ui::Image>()) img->sprite = spGameDef;
    if (children.size() > 1) platform::ui::setSiblingIndex(*children[1], 1);
}

}  // namespace

void ListOtherGame::Awake() {
    PromoGame* templ = obPref.get();
    if (!templ) return;
    for (std::int32_t i = 0; i < numOfItem; ++i) {
        // The template itself serves as cell 0, so numOfItem 3 makes two copies.
        PromoGame* cell = templ;
        if (i > 0) {
            cell = platform::GameObject::Instantiate(templ, templ->gameObject().parent());
            if (!cell) break;
            cell->transform().setLocalPosition(templ->transform().localPosition());
            cell->transform().setLocalEulerAngles({0, 0, 0});
        }
        listGames.push_back(cell->handle<PromoGame>());
        dress(*cell, spGameDef);
    }
}

void ListOtherGame::Start() {
    isStart = true;
    showListOther();
}

void ListOtherGame::OnEnable() {
    if (isStart) showListOther();
}

void ListOtherGame::showListOther() {
    FIRhelper* fir = FIRhelper::Instance;
    const auto games = fir ? fir->getListGamePromo(numOfItem) : std::nullopt;
    platform::GameObject* list = obList.get();
    // No helper, no answer and an empty answer are treated alike: the list object is hidden and
    // the cells stay as they were.
    if (!games || games->empty()) {
        if (list) list->SetActive(false);
        return;
    }
    if (list) list->SetActive(true);
    for (std::size_t i = 0; i < listGames.size(); ++i) {
        PromoGame* cell = listGames[i].get();
        if (!cell) continue;
        if (i < games->size()) {
            cell->intitGame((*games)[i]);
            cell->gameObject().SetActive(true);
            cell->show(nullptr);
        } else {
            // A late icon of the game it showed before must not bring it back.
            cell->forgetPending();
            cell->gameObject().SetActive(false);
        }
    }
}

}  // namespace davazi::sdk
