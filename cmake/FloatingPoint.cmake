# Float results are part of the interface: the noise hash turns a one-ulp
# difference of a sine argument into a different pattern. Every target is
# compiled without contraction into fused multiply-adds and without any
# value-changing math optimisation.
add_compile_options(-ffp-contract=off -fno-fast-math -fno-associative-math
                    -fno-reciprocal-math -fsigned-zeros -ftrapping-math)
