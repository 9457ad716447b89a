/*
 * Keeps the joined icon text and its split addresses in step, and answers an out-of-range index
 * with empty text.
 */
#include "commerce/PromoGameOb.h"

#include "foundation/TextUtil.h"

namespace davazi::sdk {

void PromoGameOb::setImg(const std::string& dli) {
    icons = dli;
    listImgs = text::splitCopy(dli, ',');
}

std::string PromoGameOb::getImg(int idx) const {
    if (idx < 0 || std::size_t(idx) >= listImgs.size()) return {};
    return listImgs[std::size_t(idx)];
}

}  // namespace davazi::sdk
