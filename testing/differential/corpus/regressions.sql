-- Shapes that once gave wrong rows, crashed or failed inside the engine,
-- over the small fixture collections t1, t2, t3 and tab0 (diffharness/fixtures.py).

-- ---------------------------------------------------------------- scalar sub-query under a conditional

-- @name: reg_coalesce_of_scalar_subquery
SELECT COALESCE((SELECT MIN(a) FROM t2), 7);

-- @name: reg_nullif_of_scalar_subquery
SELECT NULLIF((SELECT COUNT(*) FROM t2), 0);

-- @name: reg_scalar_subquery_in_list
SELECT COUNT(*) FROM t3 WHERE (SELECT MIN(g) FROM t3) IN (3, 0);

-- @name: reg_simple_case_of_scalar_subquery
SELECT CASE (SELECT MIN(g) FROM t3) WHEN 0 THEN 'zero' ELSE 'other' END;

-- @name: reg_coalesce_of_correlated_subquery
SELECT x.g, COALESCE((SELECT MIN(y.c) FROM t1 y WHERE y.b = x.g), '-') FROM t3 x;

-- ---------------------------------------------------------------- grouped conditionals

-- @name: reg_grouped_coalesce_repeating_a_key
SELECT COALESCE(col2, col2 + 1) FROM tab0 GROUP BY col2;

-- @name: reg_nullif_of_negated_count
SELECT NULLIF(- COUNT(*), 5) FROM t2;

-- @name: reg_coalesce_of_case_over_max
SELECT COALESCE(CASE WHEN 6 > MAX(a) THEN 'a' END, 'abc') FROM t2;

-- @name: reg_grouped_nullif_of_equal_negations
SELECT NULLIF(- col2, - col2) FROM tab0 GROUP BY col2;

-- @name: reg_grouped_simple_case_on_its_key
SELECT CASE col1 WHEN col1 THEN NULL WHEN col1 THEN 37 END FROM tab0 GROUP BY col1;

-- @name: reg_grouped_simple_case_two_keys
SELECT CASE col2 WHEN col2 THEN col0 ELSE NULL END FROM tab0 GROUP BY col0, col2;

-- ---------------------------------------------------------------- WHERE repeating an outer join's ON

-- @name: reg_where_repeats_left_join_on_then_cross_join
SELECT y.c, z.g FROM t3 x LEFT JOIN t1 y ON y.b = x.g CROSS JOIN t3 z WHERE y.b = x.g;

-- @name: reg_where_repeats_left_join_on
SELECT x.g, y.c FROM t3 x LEFT JOIN t1 y ON y.b = x.g WHERE y.b = x.g;

-- @name: reg_where_repeats_right_join_on_then_join
SELECT x.g, y.c, z.g FROM t3 x RIGHT JOIN t1 y ON y.b = x.g JOIN t3 z ON z.g = 1 WHERE y.b = x.g;

-- ---------------------------------------------------------------- negating unsigned-typed values

-- @name: reg_negate_unsigned_functions
SELECT - ABS(6), - COALESCE(6, 4), - MIN(65), - SUM(27);

-- @name: reg_negate_mod_escape
-- @departure: SQLite knows no ODBC escape; it spells the function its own way
-- @sqlite: SELECT - (7 % 2)
SELECT - {fn MOD(7, 2)};

-- @name: reg_negate_counts
SELECT - COUNT(a), - COUNT(*), NULLIF(- COUNT(65), 5) FROM t2;

-- @name: reg_negate_null
SELECT - NULL, - NULL + 1;

-- ---------------------------------------------------------------- CAST of a fractional exact value

-- @name: reg_cast_fraction_to_integer
SELECT CAST(2.25 AS INTEGER), 2.25 - CAST(-1.5 AS INTEGER), CAST(-2.75 AS INTEGER);

-- @name: reg_simple_case_on_cast_to_integer
SELECT CASE CAST(0.5 AS INTEGER) WHEN 2 THEN 'no' ELSE 'yes!' END;

-- @name: reg_cast_column_fraction_to_integer
SELECT a, CAST(e * 1.5 AS INTEGER), CAST(a / 4.0 AS INTEGER) FROM t2;

-- @name: reg_cast_to_fewer_decimal_digits
-- @departure: SQLite keeps every digit of a NUMERIC value; the target's scale cuts 2.25 to 2.2
-- @row: Decimal('2.2'), Decimal('15.5')
SELECT CAST(2.25 AS DECIMAL(5, 1)), CAST(10 * 1.55 AS DECIMAL(5, 1));

-- ---------------------------------------------------------------- simple CASE WHEN CAST(NULL ...)

-- @name: reg_simple_case_when_cast_null
SELECT CASE 20 WHEN CAST(NULL AS INTEGER) THEN COUNT(*) END FROM t2;

-- @name: reg_simple_case_when_cast_null_then_another_when
SELECT CASE 20 WHEN CAST(NULL AS INTEGER) THEN COUNT(*) WHEN 3 THEN 4 END, CASE 20 WHEN CAST(NULL AS BIGINT) THEN 1 WHEN 20 THEN 4 END;

-- The engine tests a NULL WHEN value with IS NULL, so a NULL operand
-- matches it; SQL compares with =, which is never true for NULL.
-- @name: reg_simple_case_null_operand_when_cast_null
-- @departure: a NULL operand matches WHEN NULL here (IS NULL); SQLite compares with =
-- @row: 10, 't'
-- @row: None, 'n'
SELECT e, CASE e WHEN CAST(NULL AS INTEGER) THEN 'n' WHEN 10 THEN 't' ELSE 'o' END FROM t2;

-- ---------------------------------------------------------------- the empty string through stored rows

-- @name: reg_distinct_empty_string
SELECT DISTINCT '' FROM t2;

-- @name: reg_union_empty_string
SELECT '' FROM t2 UNION SELECT '' FROM t3;

-- @name: reg_top_n_empty_string
SELECT '', a FROM t2 ORDER BY 2 LIMIT 1;

-- @name: reg_grouped_empty_string
SELECT x, COUNT(*) FROM (SELECT '' AS x FROM t2) d GROUP BY x;

-- @name: reg_distinct_empty_substring
SELECT DISTINCT SUBSTRING(f, 3, 1) FROM t2;

-- ---------------------------------------------------------------- COUNT(*) where no aggregate may stand

-- @name: reg_count_star_in_where
-- @error: 42000
SELECT a FROM t2 WHERE COUNT(*) > 1;

-- @name: reg_count_star_in_on
-- @error: 42000
SELECT x.a FROM t2 x JOIN t2 y ON COUNT(*) > 0;

-- @name: reg_count_star_in_where_sub_query
SELECT a FROM t2 WHERE a IN (SELECT COUNT(*) + 2 FROM t3);

-- @name: reg_count_star_in_having_of_correlated_exists
-- @departure: SQLite refuses HAVING without GROUP BY; the standard makes the table one group
-- @row: 1
SELECT a FROM t2 x WHERE EXISTS (SELECT 1 FROM t3 HAVING COUNT(*) > x.a);

-- ---------------------------------------------------------------- a parameter beside a small literal

-- @name: reg_parameter_plus_small_literal
-- @params: [100000]
SELECT ? + 1;

-- @name: reg_small_literal_around_parameters
-- @params: [2147483647, 371138]
SELECT 1 + ?, ? - 10;

-- @name: reg_parameters_in_between_bounds
-- @params: [371138, 371138]
SELECT g FROM t3 WHERE g + 371137 BETWEEN ? - 10 AND ? + 10;
