#version 410 core
// One triangle with corners (-1, -1), (3, -1) and (-1, 3) in clip space covers the viewport; positions
// come from the vertex index, so the draw needs no buffers. vUV is 0..1 over the visible part, (0, 0) at
// the lower left.
out vec2 vUV;

void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = p;
    gl_Position = vec4(2.0 * p.x - 1.0, 2.0 * p.y - 1.0, 0.0, 1.0);
}
