// The pass-through: the used part of the host's input texture, faded by an opacity.
uniform sampler2D uTex;
uniform vec2 uMaxUV;  // used fraction of the input texture; hosts may hand over oversized textures
uniform float uOp;

in vec2 vUV;
out vec4 oCol;

void main() {
    // The host's colour is premultiplied, so all four channels fade together.
    oCol = texture(uTex, vUV * uMaxUV) * uOp;
}
