/*
 * Builds the matrices from model coordinates to pixels, and from pixels, y downwards, to clip
 * space.
 */
#include "chamber_frame.h"

glm::mat4 ChamberFrame::ModelMatrix() const {
    glm::mat4 m(1.0f);
    m[0][0] = ScaleX();
    m[1][1] = ScaleY();
    m[3][0] = OriginX();
    m[3][1] = OriginY();
    m[3][2] = 0.5f;
    return m;
}

glm::mat4 ChamberFrame::RoundModelMatrix(float centre_x) const {
    glm::mat4 m = ModelMatrix();
    m[0][0] = ScaleY();
    // Keeps the centre in place: this shift plus centre_x * ScaleY() equals OriginX() + centre_x *
    // ScaleX().
    m[3][0] = OriginX() + centre_x * (ScaleX() - ScaleY());
    return m;
}

glm::mat4 ChamberFrame::ProjectionMatrix() const {
    glm::mat4 m(1.0f);
    m[0][0] = 2.0f / ShownWidth();
    m[1][1] = -2.0f / height;
    m[2][2] = -1.0f;
    m[3][0] = -1.0f;
    m[3][1] = 1.0f;
    return m;
}
