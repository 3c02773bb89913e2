// The game layer's answers to the script's queries of the table: the records
// at the chairs and the seats relative to the own chair.
#include "game/layer_game.h"

struct_user_data* layer_game::get_chair(int chair) const {
    if (chair < 0 || chair >= kChairSlots) return nullptr;
    return chairs_[chair];
}

int layer_game::chair_limit() const {
    // The server's chair count never reaches past the slots.
    if (table_.chair_count < 0) return 0;
    return table_.chair_count < kChairSlots ? table_.chair_count : kChairSlots;
}

struct_user_data* layer_game::get_user_data(int chair) const {
    if (chair < 0 || chair >= chair_limit()) return nullptr;
    return chairs_[chair];
}

struct_user_data* layer_game::get_user_data_by_user_id(int user_id) const {
    for (int i = 0; i < chair_limit(); ++i) {
        if (chairs_[i] != nullptr && chairs_[i]->user_id == user_id) return chairs_[i];
    }
    return nullptr;
}

int layer_game::switch_to_view_id(int chair) const {
    const int n = table_.chair_count;
    const int h = (n >= 2 && n <= 8) ? n / 2 : 0;
    const int sum = chair + n - table_.chair_id + h;
    return n == 0 ? sum : sum % n;
}

int layer_game::switch_to_chair_id(int view) const {
    const int n = table_.chair_count;
    const int h = (n >= 2 && n <= 8) ? n / 2 : 0;
    const int sum = view + n - h + table_.chair_id;
    return n == 0 ? sum : sum % n;
}
