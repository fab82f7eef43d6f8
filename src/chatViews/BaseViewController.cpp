/*
 * Adds no behaviour to ZRMyViewController beyond passing the parent on.
 */
#include "chatViews/BaseViewController.h"

BaseViewController::BaseViewController(QObject *parent) : ZRMyViewController(parent) {}

BaseViewController::~BaseViewController() = default;
