#pragma once
// The one way an observable model object writes an observed field: a write that changes the value stores it
// and emits the field's change signal; an equal write stores nothing and notifies nobody.

#include <utility>

namespace ravlen {

template <class Object, class Field, class Value>
void assignObserved(Object* object, Field& field, Value&& value, void (Object::*changed)()) {
    if (field == value)
        return;
    field = std::forward<Value>(value);
    emit(object->*changed)();
}

} // namespace ravlen
