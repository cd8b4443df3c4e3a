#pragma once

// Internal to the physics system: contacts of upright cylinders (the
// spinning tops) with each other and with boxes they stand on, computed in
// closed form. Every other arrangement goes to Bullet's general convex test.

#include <memory>

class btCollisionAlgorithmCreateFunc;
class btCollisionDispatcher;
class btConvexPenetrationDepthSolver;

namespace gyrix {

// The cylinder-cylinder and cylinder-box algorithms; `pdSolver` serves the
// general test they fall back on. Both must outlive the dispatcher's pairs.
struct CylinderContacts {
    std::unique_ptr<btCollisionAlgorithmCreateFunc> cylinderCylinder;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> cylinderBox;
};
CylinderContacts makeCylinderContacts(btConvexPenetrationDepthSolver* pdSolver);
void registerCylinderContacts(btCollisionDispatcher& dispatcher, const CylinderContacts& funcs);

} // namespace gyrix
