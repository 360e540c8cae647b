/*
 * Collects a frame's quads, holding one texture reference per run of quads sharing it.
 */
#include "engine/RenderQueue.h"

namespace eng {

void RenderQueue::add(const Quad& q) {
    if (q.texture && (keep_.empty() || keep_.back().get() != q.texture)) keep_.emplace_back(q.texture);
    quads_.push_back(q);
}

void RenderQueue::clear() {
    quads_.clear();
    keep_.clear();
}

} // namespace eng
