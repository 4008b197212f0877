#pragma once
// An owning list of effects in insertion order: drawn once per frame, each
// deleted as soon as it reports that it has finished.

#include <list>
#include <memory>

template <typename T>
class EffectListBase {
public:
    virtual ~EffectListBase() = default;

    void append(std::unique_ptr<T> effect) { effects.push_back(std::move(effect)); }

    void update(bool paused) {
        for (auto it = effects.begin(); it != effects.end();) {
            if ((*it)->draw(paused)) {
                it = effects.erase(it);
            } else {
                ++it;
            }
        }
    }

    void clear() { effects.clear(); }

    std::list<std::unique_ptr<T>> effects;
};
