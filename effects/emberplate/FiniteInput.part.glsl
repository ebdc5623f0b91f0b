// Float inputs may hold NaN or infinity. Read as they are, they would stay in the heat field for
// good and, through Source Mix, reach the host's later effects; every such channel is read as 0.
vec4 finiteOrZero(vec4 v) {
    bvec4 bad = bvec4(uvec4(isnan(v)) | uvec4(isinf(v)));
    return mix(v, vec4(0.0), bad);
}
