#ifndef ROTATIONESTIMATIONFACTORIES_H_INCLUDED
#define ROTATIONESTIMATIONFACTORIES_H_INCLUDED

#include "IRotationEstimationFactory.h"

#include <memory>
#include <vector>

// The eleven estimator factories in type order: position i makes type i.
std::vector<std::unique_ptr<IRotationEstimationFactory>> createRotationEstimationFactories();

#endif
