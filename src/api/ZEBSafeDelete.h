#pragma once

#include <QDebug>

#include <typeinfo>

// Deletes an object that has no Qt parent (or must go at once) and nulls the caller's pointer, with a
// trace naming the type. A null pointer is left alone.
template<typename T>
void safeDelete(T*& pointer)
{
    if (!pointer)
        return;
    qDebug() << "Kieu du lieu" << typeid(T*).name();
    try {
        delete pointer;
        pointer = nullptr;
    } catch (...) {
    }
}
