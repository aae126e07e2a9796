/*
 * Gives the grid cell its defaulted destructor, defined out of line.
 */
#include "grid/GridCtrlCell.h"

CGridCtrlCell::~CGridCtrlCell() = default;
