#pragma once
// The phases of one state with their masses, in the workbook's column order. A run has
// a few dozen phases at most, so a vector searched in order is both the smallest form
// and one whose order is the same on every standard library.

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

template <typename Mass>
class PhaseList {
public:
    using value_type = std::pair<std::string, Mass>;
    using const_iterator = typename std::vector<value_type>::const_iterator;
    using iterator = typename std::vector<value_type>::iterator;

    const_iterator begin() const { return items.begin(); }
    const_iterator end() const { return items.end(); }
    iterator begin() { return items.begin(); }
    iterator end() { return items.end(); }
    std::size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    void reserve(std::size_t n) { items.reserve(n); }
    std::size_t capacity() const { return items.capacity(); }

    // Appends a phase; a name already present keeps its first mass.
    bool emplace(std::string name, Mass mass) {
        if (Find(name)) return false;
        items.emplace_back(std::move(name), std::move(mass));
        return true;
    }
    // Appends a phase known not to be present.
    void Append(std::string name, Mass mass) { items.emplace_back(std::move(name), std::move(mass)); }
    Mass& operator[](std::string_view name) {
        if (Mass* m = Find(name)) return *m;
        items.emplace_back(std::string(name), Mass{});
        return items.back().second;
    }
    const Mass* Find(std::string_view name) const {
        auto it = std::find_if(items.begin(), items.end(), [&](const value_type& p) { return p.first == name; });
        return it == items.end() ? nullptr : &it->second;
    }
    Mass* Find(std::string_view name) {
        return const_cast<Mass*>(static_cast<const PhaseList*>(this)->Find(name));
    }
    const Mass& at(std::string_view name) const {
        if (const Mass* m = Find(name)) return *m;
        throw std::out_of_range("no phase " + std::string(name));
    }
    std::size_t count(std::string_view name) const { return Find(name) ? 1 : 0; }

private:
    std::vector<value_type> items;
};
